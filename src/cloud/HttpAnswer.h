#pragma once

#include "cloud/ApiError.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tw::cloud {

// What came back for one HTTP request that reached the server: the status, its text (empty
// over HTTP/2, which has none) and the body as bytes.
struct HttpAnswer {
    int status = 0;
    QString statusText;
    QByteArray body;
    QByteArray etag; // the ETag header (a version of what was read or written), empty for none

    bool isSuccess() const { return status >= 200 && status <= 299; }

    // The `error` text of a JSON object body, when there is a non-empty one.
    std::optional<QString> jsonErrorText() const;

    // The failure as callers see it: the body's `error`; when the body is not JSON, the status
    // text; `fallback` when that leaves nothing.
    ApiError toApiError(const QString &fallback) const;
};

} // namespace tw::cloud
