#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tw::server {

class CancelFlag;

// One outgoing HTTPS request, as a provider adapter describes it.
struct HttpExchange {
    std::string url;
    std::vector<std::string> headers; // "Name: value"
    std::string body; // JSON or a multipart form (headers say which), sent with POST
};

// What came back: a status and body, or the transport's own failure (no connection, reset,
// time-out). `retryAfter` is the Retry-After header in seconds, when the answer had one.
struct HttpOutcome {
    long status = 0; // 0 when no answer arrived
    std::string body;
    std::optional<std::chrono::seconds> retryAfter;
    std::string transportError; // set when status is 0
    bool cancelled = false;
};

// A blocking POST through libcurl, for worker threads only. The body read is capped (a
// provider's answer larger than `maxBodyBytes` is a failure), `timeout` bounds the whole
// exchange, and `cancel` aborts it mid-transfer. Headers and errors are never logged: the
// headers carry the API key.
HttpOutcome postJson(const HttpExchange &exchange, std::chrono::milliseconds timeout, CancelFlag &cancel,
    std::size_t maxBodyBytes = 16 * 1024 * 1024);

} // namespace tw::server
