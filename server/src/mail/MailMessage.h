#pragma once

#include <cstdint>
#include <string>

namespace tw::server {

// A plain-text e-mail to one recipient.
struct MailMessage {
    std::string to; // a bare address, name@example.com
    std::string subject;
    std::string body; // UTF-8 text, lines separated by "\n"
};

namespace MailFormat {

// True for an address that can go on an SMTP envelope and a header as it is: printable ASCII
// without spaces, angle brackets, quotes or separators, one "@" with text on both sides.
bool isMailableAddress(const std::string &address);

// The address inside "Name <address>", or the text itself.
std::string envelopeAddress(const std::string &from);

// The whole message as sent: headers (From, To, Subject, Date, Message-ID, MIME) and the body
// with CRLF line ends. Header values lose any line breaks, and a subject outside ASCII is
// encoded (RFC 2047), so nothing a user typed can add a header.
std::string render(
    const MailMessage &message, const std::string &from, std::int64_t nowMs, const std::string &messageId);

} // namespace MailFormat
} // namespace tw::server
