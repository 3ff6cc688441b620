/*
 * Sends one POST through libcurl and turns the result into an HttpOutcome with a status and body,
 * or a transport error. postJson owns the easy handle and the header list. It points libcurl at a
 * stack Transfer that the three callbacks share: onBody gathers the body up to the cap, onHeader
 * picks out Retry-After, and onProgress polls the cancel flag. When perform fails, the flags the
 * callbacks left behind decide which error text the caller sees.
 */
#include "HttpCall.h"

#include "providers/CancelFlag.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

namespace tw::server {

namespace {

// State shared by the callbacks for one perform call. It lives on postJson's stack, so it must
// outlive curl_easy_perform, which it does.
struct Transfer {
    HttpOutcome *outcome;
    std::size_t maxBodyBytes;
    CancelFlag *cancel;
    bool tooLarge = false;
};

// libcurl write callback. It may run many times per response, each time with one chunk.
size_t onBody(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    const size_t bytes = size * count;
    // The cap is checked before appending, so the body never grows past maxBodyBytes. Returning a
    // count other than the chunk size makes libcurl fail the transfer with a write error, and
    // tooLarge records why.
    if (transfer->outcome->body.size() + bytes > transfer->maxBodyBytes) {
        transfer->tooLarge = true;
        return 0; // aborts the transfer
    }
    transfer->outcome->body.append(data, bytes);
    return bytes;
}

// Retry-After in its seconds form; the date form is rare from API providers and is ignored.
size_t onHeader(char *data, size_t size, size_t count, void *user)
{
    // Each call receives one whole header line, including its trailing CRLF.
    auto *transfer = static_cast<Transfer *>(user);
    const size_t bytes = size * count;
    const std::string line(data, bytes);
    static const std::string name = "retry-after:";
    // A strict greater-than needs at least one character after the colon. The prefix is compared
    // case-insensitively, because HTTP header names ignore case.
    if (line.size() > name.size()) {
        bool matches = true;
        for (size_t i = 0; i < name.size() && matches; ++i)
            matches = std::tolower(static_cast<unsigned char>(line[i])) == name[i];
        if (matches) {
            try {
                // std::stol skips leading spaces and stops at the CR, so "Retry-After: 30\r\n"
                // gives 30. A date value throws and is ignored by the catch below.
                const long seconds = std::stol(line.substr(name.size()));
                if (seconds >= 0)
                    transfer->outcome->retryAfter = std::chrono::seconds(seconds);
            } catch (const std::exception &) {
            }
        }
    }
    return bytes;
}

// A nonzero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK. It only runs because
// NOPROGRESS is set to 0 below.
int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer *>(user)->cancel->isCancelled() ? 1 : 0;
}

} // namespace

HttpOutcome postJson(const HttpExchange &exchange, std::chrono::milliseconds timeout, CancelFlag &cancel,
    std::size_t maxBodyBytes)
{
    HttpOutcome outcome;
    // The unique_ptr cleans up the handle on every return path, the early one included.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        outcome.transportError = "could not start an HTTP request";
        return outcome;
    }
    curl_slist *headers = nullptr;
    for (const std::string &header : exchange.headers)
        headers = curl_slist_append(headers, header.c_str());
    // The list must stay alive until perform returns, because libcurl reads it during the transfer
    // rather than at setopt.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, curl_slist_free_all);

    Transfer transfer { &outcome, maxBodyBytes, &cancel };
    CURL *handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, exchange.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    // libcurl does not copy POSTFIELDS, and exchange.body outlives perform. Setting the size
    // explicitly lets the body contain zero bytes, as a multipart form may.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, exchange.body.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(exchange.body.size()));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L); // worker threads: no SIGALRM
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, long(timeout.count()));
    // Connecting gets its own 15 s bound, which sits inside the overall TIMEOUT_MS.
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, 15000L);
    // A provider never redirects an API call; following one could send the key elsewhere.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);

    const CURLcode code = curl_easy_perform(handle);
    if (code == CURLE_OK) {
        // A completed exchange counts as success whatever its HTTP status, so a 401 or 500 comes
        // back here with its body for the caller to judge.
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &outcome.status);
        return outcome;
    }
    outcome.status = 0;
    // A partial body from an aborted transfer is dropped, keeping status 0 and an empty body
    // together.
    outcome.body.clear();
    // Cancellation is checked first, because an abort can also follow other causes. With the
    // default 16 MiB cap, the message below reads "larger than 16 MiB".
    if (code == CURLE_ABORTED_BY_CALLBACK && cancel.isCancelled()) {
        outcome.cancelled = true;
        outcome.transportError = "cancelled";
    } else if (transfer.tooLarge) {
        outcome.transportError
            = "the answer was larger than " + std::to_string(maxBodyBytes / (1024 * 1024)) + " MiB";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        // With a timeout of 120000 ms, this reads "no answer within 120 seconds".
        outcome.transportError = "no answer within " + std::to_string(timeout.count() / 1000) + " seconds";
    } else {
        outcome.transportError = curl_easy_strerror(code);
    }
    return outcome;
}

} // namespace tw::server
