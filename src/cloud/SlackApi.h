#pragma once

#include "cloud/ConnectorRecords.h"
#include "cloud/Reply.h"

#include <QFuture>

namespace tw::cloud {

class BackendClient;

// The connected Slack account.
class SlackApi {
public:
    explicit SlackApi(BackendClient &client)
        : m_client(client)
    {
    }

    // The channels as the backend lists them; no part of the application reads them.
    QFuture<Reply<Json>> channels();
    QFuture<Reply<SlackDigest>> recentMessages(int hours = 24);
    // Sends `text` to a person or channel named by `to`.
    QFuture<Reply<void>> send(const QString &to, const QString &text);
    // Posts `text` in a channel.
    QFuture<Reply<void>> sendMessage(const QString &channel, const QString &text);

private:
    BackendClient &m_client;
};

} // namespace tw::cloud
