#pragma once

#include <string>

namespace tw::server {

// The SMTP relay invitations go through; no host means no mail is sent.
struct SmtpSettings {
    enum class Tls {
        StartTls, // plain connection upgraded with STARTTLS, which must succeed (port 587)
        Implicit, // TLS from the first byte (port 465)
        None, // loopback relays only when credentials are set
    };
    std::string host;
    int port = 587;
    Tls tls = Tls::StartTls;
    std::string user;
    std::string password; // read from the password file at start-up, never from the command line
    std::string from; // the sender address, e.g. "Tarnwick <invites@example.com>"
    int timeoutSec = 20;

    bool configured() const { return !host.empty(); }
};

} // namespace tw::server
