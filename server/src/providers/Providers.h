#pragma once

#include "providers/AnthropicMessages.h"
#include "providers/OpenAiChat.h"

namespace tw::server {

// The provider APIs the server calls, by the provider name a key carries.
class Providers {
public:
    Providers(std::string anthropicBaseUrl, std::string anthropicModel, std::string openaiBaseUrl,
        std::string openaiModel, int maxTokens)
        : m_anthropic(std::move(anthropicBaseUrl), std::move(anthropicModel), maxTokens)
        , m_openai(std::move(openaiBaseUrl), std::move(openaiModel), maxTokens)
    {
    }

    // "anthropic" or "openai"; nothing for a provider the server cannot call.
    const ProviderApi *find(const std::string &provider) const
    {
        if (provider == "anthropic")
            return &m_anthropic;
        if (provider == "openai")
            return &m_openai;
        return nullptr;
    }

private:
    AnthropicMessages m_anthropic;
    OpenAiChat m_openai;
};

} // namespace tw::server
