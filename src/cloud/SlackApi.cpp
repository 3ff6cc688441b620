/*
 * Sends the Slack connector calls to the backend: channels returns the parsed JSON unchanged,
 * recentMessages reads a SlackDigest, and the two senders post a text and ignore the answer.
 */
#include "cloud/SlackApi.h"

#include "cloud/BackendClient.h"
#include "cloud/ReplyMapping.h"

namespace tw::cloud {

QFuture<Reply<Json>> SlackApi::channels()
{
    return mapJson<Json>(m_client.requestJson("GET", QStringLiteral("/api/connectors/slack/channels")),
        [](const Json &json) { return json; });
}

QFuture<Reply<SlackDigest>> SlackApi::recentMessages(int hours)
{
    return mapJson<SlackDigest>(
        m_client.requestJson(
            "GET", QStringLiteral("/api/connectors/slack/recent-messages?hours=%1").arg(hours)),
        SlackDigest::fromJson);
}

QFuture<Reply<void>> SlackApi::send(const QString &to, const QString &text)
{
    // Different routes and body keys: "to" here and "channel" in sendMessage.
    return ignoreAnswer(m_client.requestJson("POST", QStringLiteral("/api/connectors/slack/send"),
        Json { { "to", wire::utf8(to) }, { "text", wire::utf8(text) } }));
}

QFuture<Reply<void>> SlackApi::sendMessage(const QString &channel, const QString &text)
{
    return ignoreAnswer(m_client.requestJson("POST", QStringLiteral("/api/connectors/slack/message"),
        Json { { "channel", wire::utf8(channel) }, { "text", wire::utf8(text) } }));
}

} // namespace tw::cloud
