#pragma once

#include <QString>

namespace tw::cloud {
class CallError;
}

namespace tw::frame {

// What a screen or dialog shows for a failed backend call: the backend's own message when it
// sent one, a plain "cannot reach the server" when no answer came at all, else the screen's
// fixed sentence (`fallback`).
QString callErrorText(const cloud::CallError &error, const QString &fallback);

} // namespace tw::frame
