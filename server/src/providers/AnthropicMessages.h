#pragma once

#include "providers/ProviderApi.h"

namespace tw::server {

// The Anthropic Messages API: POST {base}/v1/messages with the key in "x-api-key".
class AnthropicMessages final : public ProviderApi {
public:
    AnthropicMessages(std::string baseUrl, std::string model, int maxTokens);

    HttpExchange request(const Prompt &prompt, const std::string &key) const override;
    std::optional<std::string> replyText(const std::string &body) const override;
    std::string errorText(const std::string &body) const override;
    std::string displayName() const override { return "Anthropic"; }

private:
    std::string m_baseUrl;
    std::string m_model;
    int m_maxTokens;
};

} // namespace tw::server
