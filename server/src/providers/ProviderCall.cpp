/*
 * Drives one provider call to an end state. callProvider asks the adapter for the request, posts
 * it with postJson, and loops with back-off while worthRetrying says a retry could help. It turns
 * the final outcome into a CallOutcome, using failureMessage for failures. Every failure message
 * is passed through withoutSecret with the key, and the request headers are zeroed when
 * callProvider returns.
 */
#include "ProviderCall.h"

#include "providers/CancelFlag.h"

#include <algorithm>
#include <sodium.h>

namespace tw::server {

namespace {

// Status 0 is a transport failure from postJson. 429 and 5xx are treated as temporary, while other
// 4xx answers would fail the same way again.
bool worthRetrying(const HttpOutcome &outcome)
{
    return outcome.status == 0 || outcome.status == 429 || outcome.status >= 500;
}

// The provider's explanation, cut to a readable length.
std::string quoted(const ProviderApi &api, const HttpOutcome &outcome)
{
    std::string text = api.errorText(outcome.body);
    // With 301 characters, the first 300 are kept and an ellipsis is added.
    if (text.size() > 300)
        text = text.substr(0, 300) + "\u2026";
    return text.empty() ? std::string() : ": " + text;
}

std::string failureMessage(const ProviderApi &api, const HttpOutcome &outcome)
{
    const std::string name = api.displayName();
    // Branch order matters: status 0 never reaches the HTTP wording, and 429 is matched before the
    // 5xx range.
    if (outcome.status == 0)
        return name + " could not be reached (" + outcome.transportError + ").";
    if (outcome.status == 401 || outcome.status == 403)
        return name + " refused the API key (HTTP " + std::to_string(outcome.status) + ")"
            + quoted(api, outcome) + ". Check the key in Settings.";
    if (outcome.status == 429)
        return name + " kept answering that the rate limit was reached (HTTP 429)" + quoted(api, outcome)
            + ".";
    if (outcome.status >= 500)
        return name + " had a server error (HTTP " + std::to_string(outcome.status) + ")"
            + quoted(api, outcome) + ".";
    return name + " refused the request (HTTP " + std::to_string(outcome.status) + ")" + quoted(api, outcome)
        + ".";
}

} // namespace

std::string withoutSecret(std::string text, const std::string &secret)
{
    // Secrets shorter than 4 characters are not masked; every other occurrence of the secret
    // becomes "[key]".
    if (secret.size() < 4)
        return text;
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at))
        text.replace(at, secret.size(), "[key]");
    return text;
}

CallOutcome callProvider(const ProviderApi &api, const Prompt &prompt, const std::string &key,
    const RetryPolicy &policy, CancelFlag &cancel)
{
    // The exchange is built once and reused for every attempt.
    HttpExchange exchange = api.request(prompt, key);
    // The headers carry the key: overwritten before their memory is given back.
    struct WipeHeaders {
        HttpExchange &exchange;
        // This runs on every return from callProvider, so the key bytes are zeroed whichever path
        // ends the loop.
        ~WipeHeaders()
        {
            for (std::string &header : exchange.headers)
                sodium_memzero(header.data(), header.size());
        }
    } wipe { exchange };
    CallOutcome result;
    for (int attempt = 1;; ++attempt) {
        result.attempts = attempt;
        const HttpOutcome outcome = postJson(exchange, policy.attemptTimeout, cancel);
        // The flag is checked as well as the outcome, so a cancel that arrives just after a
        // response still ends the call as Cancelled.
        if (outcome.cancelled || cancel.isCancelled()) {
            result.kind = CallOutcome::Kind::Cancelled;
            return result;
        }
        if (outcome.status >= 200 && outcome.status < 300) {
            // A 2xx whose body is not a model reply fails at once and is not retried.
            if (const auto text = api.replyText(outcome.body)) {
                result.kind = CallOutcome::Kind::Answered;
                result.text = *text;
            } else {
                result.kind = CallOutcome::Kind::Failed;
                result.message = api.displayName() + " answered with something that is not a model reply.";
            }
            return result;
        }
        if (!worthRetrying(outcome) || attempt >= policy.maxAttempts) {
            result.kind = CallOutcome::Kind::Failed;
            // Provider text may echo the key back, so the whole message is masked. With the
            // default maxAttempts of 4, a fourth failure adds "Tried 4 times."
            result.message = withoutSecret(failureMessage(api, outcome), key);
            if (attempt > 1)
                result.message += " Tried " + std::to_string(attempt) + " times.";
            return result;
        }
        // With a 1000 ms base, attempts 1, 2 and 3 wait 1 s, 2 s and 4 s. The exponent stops at
        // 10, which keeps the shift within int.
        auto wait = policy.backoffBase * (1 << std::min(attempt - 1, 10));
        // Retry-After replaces the computed wait even when it is shorter. The maxWait cap then
        // limits either value, so 120 s with the default cap becomes 60 s.
        if (outcome.retryAfter)
            wait = std::chrono::duration_cast<std::chrono::milliseconds>(*outcome.retryAfter);
        wait = std::min<std::chrono::milliseconds>(wait, policy.maxWait);
        // A true result from waitFor ends the call as Cancelled without another attempt.
        if (cancel.waitFor(wait)) {
            result.kind = CallOutcome::Kind::Cancelled;
            return result;
        }
    }
}

} // namespace tw::server
