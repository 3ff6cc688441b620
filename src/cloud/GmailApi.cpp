#include "cloud/GmailApi.h"

#include "cloud/BackendClient.h"
#include "cloud/ReplyMapping.h"

namespace tw::cloud {

QFuture<Reply<RecentEmails>> GmailApi::recentEmails(int maxResults)
{
    return mapJson<RecentEmails>(
        m_client.requestJson(
            "GET", QStringLiteral("/api/connectors/gmail/recent?maxResults=%1").arg(maxResults)),
        RecentEmails::fromJson);
}

QFuture<Reply<void>> GmailApi::send(const OutgoingEmail &email)
{
    return ignoreAnswer(
        m_client.requestJson("POST", QStringLiteral("/api/connectors/gmail/send"), email.toJson()));
}

} // namespace tw::cloud
