/*
 * Turns a MailMessage into the text handed to the SMTP relay, and checks addresses before they
 * reach the envelope. Each header value passes through oneLine, the subject also through
 * encodedWord, and the body's line ends are normalised to CRLF. As a result, each header occupies
 * exactly the one line render writes for it.
 */
#include "MailMessage.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>

namespace tw::server::MailFormat {

namespace {

std::string oneLine(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        out += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
    return out;
}

bool isAscii(const std::string &text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

std::string encodedWord(const std::string &text)
{
    if (isAscii(text))
        return text;
    // A subject with any non-ASCII byte becomes a single UTF-8 base64 encoded word; a pure ASCII
    // subject is left as typed.
    return "=?UTF-8?B?" + QByteArray::fromStdString(text).toBase64().toStdString() + "?=";
}

std::string rfc5322Date(std::int64_t nowMs)
{
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(nowMs, Qt::UTC);
    // The C locale gives English day and month abbreviations, and the offset is fixed at +0000
    // because the time is UTC.
    return QLocale::c().toString(time, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toStdString() + " +0000";
}

} // namespace

bool isMailableAddress(const std::string &address)
{
    if (address.empty() || address.size() > 254)
        return false;
    const size_t at = address.find('@');
    // Refuses an empty local part (at == 0), a missing "@", an empty domain (at + 1 >= size) and a
    // second "@".
    if (at == 0 || at == std::string::npos || at + 1 >= address.size()
        || address.find('@', at + 1) != std::string::npos)
        return false;
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        // Space, control bytes, DEL and every non-ASCII byte are refused.
        if (byte <= 0x20 || byte >= 0x7f)
            return false;
        if (std::string_view("<>()[]\\,;:\"").find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

std::string envelopeAddress(const std::string &from)
{
    const size_t open = from.rfind('<');
    const size_t close = from.rfind('>');
    if (open != std::string::npos && close != std::string::npos && close > open)
        return from.substr(open + 1, close - open - 1);
    return from;
}

std::string render(
    const MailMessage &message, const std::string &from, std::int64_t nowMs, const std::string &messageId)
{
    std::string out;
    out += "From: " + oneLine(from) + "\r\n";
    out += "To: <" + oneLine(message.to) + ">\r\n";
    out += "Subject: " + encodedWord(oneLine(message.subject)) + "\r\n";
    out += "Date: " + rfc5322Date(nowMs) + "\r\n";
    out += "Message-ID: <" + messageId + "@"
        + envelopeAddress(from).substr(envelopeAddress(from).find('@') + 1) + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += std::string("Content-Transfer-Encoding: ") + (isAscii(message.body) ? "7bit" : "8bit") + "\r\n";
    out += "\r\n";
    // Dropping every CR and then writing each LF as CRLF turns both "a\r\nb" and "a\nb" into
    // "a\r\nb".
    for (const char c : message.body) {
        if (c == '\r')
            continue;
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    // A body without a final line end, e.g. "hi", still ends as "hi\r\n".
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0)
        out += "\r\n";
    return out;
}

} // namespace tw::server::MailFormat
