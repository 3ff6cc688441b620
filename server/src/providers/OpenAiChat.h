#pragma once

#include "providers/ProviderApi.h"

namespace tw::server {

// The OpenAI Chat Completions API: POST {base}/v1/chat/completions with a bearer key. Local
// model servers that speak this API work the same way with their own base URL.
class OpenAiChat final : public ProviderApi {
public:
    OpenAiChat(std::string baseUrl, std::string model, int maxTokens);

    HttpExchange request(const Prompt &prompt, const std::string &key) const override;
    std::optional<std::string> replyText(const std::string &body) const override;
    std::string errorText(const std::string &body) const override;
    std::string displayName() const override { return "OpenAI"; }

private:
    std::string m_baseUrl;
    std::string m_model;
    int m_maxTokens;
};

} // namespace tw::server
