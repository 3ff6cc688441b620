/*
 * Opens an address with a named program, or with the system's handler when none is named.
 */
#include "Opener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace tw::host {

Status Opener::openAddress(const QString &address, const QString &application)
{
    // Strict parsing rejects invalid characters, and an address without a scheme, such as
    // "notes/a.md", fails.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return Status::failure(QStringLiteral("Not an address: %1").arg(address));
    if (!application.isEmpty()) {
        // The address is one argument of the program, never a shell command line.
        if (!QProcess::startDetached(application, { url.toString(QUrl::FullyEncoded) }))
            return Status::failure(QStringLiteral("Cannot start %1").arg(application));
        return {};
    }
    if (!QDesktopServices::openUrl(url))
        return Status::failure(QStringLiteral("No application opens %1").arg(address));
    return {};
}

} // namespace tw::host
