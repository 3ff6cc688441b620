#pragma once

#include <QString>

namespace tw::cloud {

// The backend answered with a status outside 200–299. `message` is the backend's own `error`
// text (or a fixed fallback), `status` the HTTP status code. Callers show the message in place.
struct ApiError {
    QString message;
    int status = 0;

    static QString name() { return QStringLiteral("ApiError"); }
    friend bool operator==(const ApiError &, const ApiError &) = default;
};

} // namespace tw::cloud
