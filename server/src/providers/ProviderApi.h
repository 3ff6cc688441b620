#pragma once

#include "providers/HttpCall.h"

#include <optional>
#include <string>

namespace tw::server {

// What the model is asked: standing instructions and the message itself.
struct Prompt {
    std::string system;
    std::string user;
};

// One provider's chat API: how a prompt becomes a request and how its answers read. Adapters
// hold no secrets; the key is handed in for the one request and ends up only in its headers.
class ProviderApi {
public:
    virtual ~ProviderApi() = default;

    virtual HttpExchange request(const Prompt &prompt, const std::string &key) const = 0;
    // The model's text from a successful answer's body; nothing when the body is not the
    // shape the API documents.
    virtual std::optional<std::string> replyText(const std::string &body) const = 0;
    // The provider's own explanation in an error answer's body, or empty.
    virtual std::string errorText(const std::string &body) const = 0;
    // "Anthropic", "OpenAI": for messages people read.
    virtual std::string displayName() const = 0;

    // `base` (scheme, host, optional path) with `path` appended, without a doubled "/".
    static std::string endpoint(std::string base, const std::string &path)
    {
        while (!base.empty() && base.back() == '/')
            base.pop_back();
        return base + path;
    }
};

} // namespace tw::server
