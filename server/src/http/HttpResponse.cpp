/*
 * Builds handler answers and their wire form. The factory functions set status, body and content
 * type. error() wraps a message as {"error": ...} through json(). noContent() and notModified()
 * clear the content type, so head() writes no Content-Type line for them. head() renders the
 * status line and header block that goes before the body. statusLine() maps known codes to reason
 * phrases and falls back to "Unknown".
 */
#include "HttpResponse.h"

namespace tw::server {

HttpResponse HttpResponse::json(const Json &value, int status)
{
    HttpResponse response;
    response.status = status;
    // Invalid UTF-8 from stored text is replaced rather than thrown on.
    response.body = QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
    return response;
}

HttpResponse HttpResponse::error(int status, const std::string &message)
{
    return json(Json { { "error", message } }, status);
}

HttpResponse HttpResponse::noContent()
{
    HttpResponse response;
    response.status = 204;
    // Clearing the default "application/json" keeps head() from announcing a type for an answer
    // that carries no body.
    response.contentType.clear();
    return response;
}

HttpResponse HttpResponse::notModified()
{
    HttpResponse response;
    response.status = 304;
    response.contentType.clear();
    return response;
}

HttpResponse HttpResponse::bytes(QByteArray body)
{
    HttpResponse response;
    response.body = std::move(body);
    // The status stays at its default of 200, so a caller sending a partial range sets 206 and its
    // Content-Range itself.
    response.contentType = "application/octet-stream";
    return response;
}

QByteArray HttpResponse::head(bool keepAlive, bool http10) const
{
    QByteArray head = statusLine(status);
    // About 160 bytes fits a typical header block, so the appends below rarely reallocate.
    head.reserve(160);
    if (!contentType.isEmpty())
        head += "Content-Type: " + contentType + "\r\n";
    // A 304 has no body by definition; a length there would describe the withheld one.
    if (status != 304)
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // Every answer, errors and 304 included, forbids caching.
    head += "Cache-Control: no-store\r\n";
    for (const QByteArray &line : extraHeaders)
        head += line + "\r\n";
    if (!etag.isEmpty())
        head += "ETag: " + etag + "\r\n";
    // HTTP/1.1 stays open by default, so a kept-alive 1.1 answer gets no Connection line, while
    // 1.0 needs the explicit keep-alive.
    if (!keepAlive)
        head += "Connection: close\r\n";
    else if (http10)
        head += "Connection: keep-alive\r\n";
    head += "\r\n";
    return head;
}

QByteArray HttpResponse::statusLine(int status)
{
    const char *reason = "Unknown";
    switch (status) {
    case 200:
        reason = "OK";
        break;
    case 201:
        reason = "Created";
        break;
    case 204:
        reason = "No Content";
        break;
    case 206:
        reason = "Partial Content";
        break;
    case 304:
        reason = "Not Modified";
        break;
    case 400:
        reason = "Bad Request";
        break;
    case 401:
        reason = "Unauthorized";
        break;
    case 403:
        reason = "Forbidden";
        break;
    case 404:
        reason = "Not Found";
        break;
    case 405:
        reason = "Method Not Allowed";
        break;
    case 408:
        reason = "Request Timeout";
        break;
    case 409:
        reason = "Conflict";
        break;
    case 412:
        reason = "Precondition Failed";
        break;
    case 413:
        reason = "Payload Too Large";
        break;
    case 414:
        reason = "URI Too Long";
        break;
    case 416:
        reason = "Range Not Satisfiable";
        break;
    case 429:
        reason = "Too Many Requests";
        break;
    case 431:
        reason = "Request Header Fields Too Large";
        break;
    case 500:
        reason = "Internal Server Error";
        break;
    case 501:
        reason = "Not Implemented";
        break;
    case 502:
        reason = "Bad Gateway";
        break;
    case 503:
        reason = "Service Unavailable";
        break;
    default:
        break;
    }
    // A code missing from the switch still gets a line: 418 gives "HTTP/1.1 418 Unknown\r\n".
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
}

} // namespace tw::server
