/*
 * Adapts the OpenAI Chat Completions format to ProviderApi. request builds the JSON body and the
 * headers with the bearer key, replyText pulls the first choice's message content out of a
 * successful answer, and errorText pulls the provider's error message out of a failed one. Both
 * parsers use the non-throwing parse, so malformed bodies come back as nullopt or an empty string.
 */
#include "OpenAiChat.h"

#include <nlohmann/json.hpp>

namespace tw::server {

using Json = nlohmann::ordered_json;

OpenAiChat::OpenAiChat(std::string baseUrl, std::string model, int maxTokens)
    : m_baseUrl(std::move(baseUrl))
    , m_model(std::move(model))
    , m_maxTokens(maxTokens)
{
}

// The system message is sent only when the prompt has one; the user message always follows it.
HttpExchange OpenAiChat::request(const Prompt &prompt, const std::string &key) const
{
    Json messages = Json::array();
    if (!prompt.system.empty())
        messages.push_back(Json { { "role", "system" }, { "content", prompt.system } });
    messages.push_back(Json { { "role", "user" }, { "content", prompt.user } });
    // "max_tokens" rather than its newer name: compatible local servers know this one.
    const Json body { { "model", m_model }, { "messages", messages }, { "max_tokens", m_maxTokens } };
    return HttpExchange { endpoint(m_baseUrl, "/v1/chat/completions"),
        { "Content-Type: application/json", "Accept: application/json", "Authorization: Bearer " + key },
        body.dump(-1, ' ', false, Json::error_handler_t::replace) };
}

std::optional<std::string> OpenAiChat::replyText(const std::string &body) const
{
    // With exceptions off, an unparsable body yields a discarded value, which fails the is_object
    // check.
    const Json reply = Json::parse(body, nullptr, false);
    if (!reply.is_object() || !reply.contains("choices") || !reply["choices"].is_array())
        return std::nullopt;
    // An empty choices array is treated as an answer with no text, not as a wrong shape.
    if (reply["choices"].empty())
        return std::string();
    const Json &choice = reply["choices"][0];
    if (!choice.is_object() || !choice.contains("message") || !choice["message"].is_object())
        return std::nullopt;
    // value() returns by value; binding it to a const reference keeps the temporary alive. A
    // missing or null content becomes empty text, while any other non-string type, such as an
    // array, gives nullopt.
    const Json &content = choice["message"].value("content", Json());
    if (content.is_null())
        return std::string();
    return content.is_string() ? std::optional<std::string>(content.get<std::string>()) : std::nullopt;
}

// Handles both {"error":{"message":"..."}} and {"error":"..."}. Any other shape gives an empty
// string.
std::string OpenAiChat::errorText(const std::string &body) const
{
    const Json reply = Json::parse(body, nullptr, false);
    if (reply.is_object() && reply.contains("error")) {
        const Json &error = reply["error"];
        if (error.is_object() && error.contains("message") && error["message"].is_string())
            return error["message"].get<std::string>();
        if (error.is_string())
            return error.get<std::string>();
    }
    return {};
}

} // namespace tw::server
