#pragma once

#include <QByteArray>
#include <QList>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace tw::server {

using Json = nlohmann::ordered_json;

// What a handler answers: a status, a body and its type. Errors are always {"error": "..."}
// with a sentence a person can act on.
struct HttpResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    // Further header lines ("Content-Range: bytes 0-9/100"), written as given after the standard ones.
    QList<QByteArray> extraHeaders;
    // The version of what was read or written (ETag), quoted as sent; empty for none.
    QByteArray etag;

    static HttpResponse json(const Json &value, int status = 200);
    static HttpResponse error(int status, const std::string &message);
    static HttpResponse noContent();
    // 304: the client's copy (named by its If-None-Match) is current.
    static HttpResponse notModified();
    static HttpResponse bytes(QByteArray body);

    // The status line and headers of this answer, up to and including the blank line. The
    // Content-Length is the body's even when the body is left out (the answer to HEAD).
    // `keepAlive` says whether the connection stays open; `http10` whether the client spoke
    // HTTP/1.0, which closes unless told otherwise.
    QByteArray head(bool keepAlive, bool http10) const;

    // The first line of an HTTP/1.1 answer for `status`, e.g. "HTTP/1.1 404 Not Found\r\n".
    static QByteArray statusLine(int status);
};

using Reply = std::function<void(HttpResponse)>;

} // namespace tw::server
