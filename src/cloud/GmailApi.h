#pragma once

#include "cloud/ConnectorRecords.h"
#include "cloud/Reply.h"

#include <QFuture>

namespace tw::cloud {

class BackendClient;

// The connected Gmail account.
class GmailApi {
public:
    explicit GmailApi(BackendClient &client)
        : m_client(client)
    {
    }

    QFuture<Reply<RecentEmails>> recentEmails(int maxResults = 20);
    QFuture<Reply<void>> send(const OutgoingEmail &email);

private:
    BackendClient &m_client;
};

} // namespace tw::cloud
