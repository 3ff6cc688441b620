/*
 * Builds a Messages API request from a prompt and a key, and reads the replies. The request is a
 * JSON body with the model, the token cap, optional system text and one user message. A reply
 * yields either the joined text blocks or the error message. Parsing never throws: an unreadable
 * body gives nullopt or an empty string.
 */
#include "AnthropicMessages.h"

#include <nlohmann/json.hpp>

namespace tw::server {

using Json = nlohmann::ordered_json;

AnthropicMessages::AnthropicMessages(std::string baseUrl, std::string model, int maxTokens)
    : m_baseUrl(std::move(baseUrl))
    , m_model(std::move(model))
    , m_maxTokens(maxTokens)
{
}

HttpExchange AnthropicMessages::request(const Prompt &prompt, const std::string &key) const
{
    // ordered_json keeps keys in insertion order, so the body reads model, max_tokens, system,
    // messages.
    Json body { { "model", m_model }, { "max_tokens", m_maxTokens } };
    if (!prompt.system.empty())
        body["system"] = prompt.system;
    body["messages"] = Json::array({ Json { { "role", "user" }, { "content", prompt.user } } });
    // The replace handler swaps invalid UTF-8 in the prompt for U+FFFD instead of throwing during
    // dump.
    return HttpExchange { endpoint(m_baseUrl, "/v1/messages"),
        { "Content-Type: application/json", "Accept: application/json", "anthropic-version: 2023-06-01",
            "x-api-key: " + key },
        body.dump(-1, ' ', false, Json::error_handler_t::replace) };
}

std::optional<std::string> AnthropicMessages::replyText(const std::string &body) const
{
    // With exceptions off, bad JSON yields a discarded value, which is not an object, so the check
    // below returns nullopt.
    const Json reply = Json::parse(body, nullptr, false);
    if (!reply.is_object() || !reply.contains("content") || !reply["content"].is_array())
        return std::nullopt;
    // The answer is a list of blocks; the text blocks, joined, are the reply.
    std::string text;
    bool any = false;
    // Only string text blocks count. For example, [{"type":"text","text":"Hi
    // "},{"type":"tool_use"},{"type":"text","text":"there"}] gives "Hi there".
    for (const Json &block : reply["content"]) {
        if (block.is_object() && block.value("type", "") == "text" && block.contains("text")
            && block["text"].is_string()) {
            text += block["text"].get<std::string>();
            any = true;
        }
    }
    // A well-formed reply with no text block gives an empty string, not nullopt.
    return any ? std::optional<std::string>(text) : std::optional<std::string>(std::string());
}

std::string AnthropicMessages::errorText(const std::string &body) const
{
    const Json reply = Json::parse(body, nullptr, false);
    if (reply.is_object() && reply.contains("error") && reply["error"].is_object()) {
        const Json &error = reply["error"];
        if (error.contains("message") && error["message"].is_string())
            return error["message"].get<std::string>();
    }
    // Empty when the body carries no error.message string.
    return {};
}

} // namespace tw::server
