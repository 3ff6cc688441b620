#pragma once

#include "providers/ProviderApi.h"

#include <chrono>
#include <string>

namespace tw::server {

class CancelFlag;

// How hard a call tries: its time-out per attempt, how many attempts, and the back-off between
// them (doubling from `backoffBase`, never longer than `maxWait`; a provider's Retry-After is
// honoured up to `maxWait`).
struct RetryPolicy {
    std::chrono::milliseconds attemptTimeout { 120000 };
    int maxAttempts = 4;
    std::chrono::milliseconds backoffBase { 1000 };
    std::chrono::milliseconds maxWait { 60000 };
};

// The end of a provider call: the model's text, or a failure message a person can act on.
struct CallOutcome {
    enum class Kind { Answered, Failed, Cancelled };
    Kind kind = Kind::Failed;
    std::string text; // Answered: the model's reply
    std::string message; // Failed: what went wrong; never holds the key
    int attempts = 0;
};

// Runs one prompt against one provider on the calling (worker) thread: retries with back-off
// on 429, 5xx and transport failures, gives up at once on other answers (a refused key, a bad
// request), and stops when `cancel` is set.
CallOutcome callProvider(const ProviderApi &api, const Prompt &prompt, const std::string &key,
    const RetryPolicy &policy, CancelFlag &cancel);

// `text` with every occurrence of `secret` masked, for messages that quote a provider's answer.
std::string withoutSecret(std::string text, const std::string &secret);

} // namespace tw::server
