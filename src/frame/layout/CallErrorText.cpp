/*
 * Picks user-facing text for a failed backend call. An API error with an empty message falls
 * through to the transport check, then to the fallback.
 */
#include "frame/layout/CallErrorText.h"

#include "cloud/CallError.h"

namespace tw::frame {

QString callErrorText(const cloud::CallError &error, const QString &fallback)
{
    if (error.isApiError() && !error.message().isEmpty())
        return error.message();
    if (error.kind() == cloud::CallError::Kind::Transport)
        return QStringLiteral("Could not reach the server. Check your connection and try again.");
    return fallback;
}

} // namespace tw::frame
