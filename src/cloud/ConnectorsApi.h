#pragma once

#include "cloud/ConnectorRecords.h"
#include "cloud/GmailApi.h"
#include "cloud/GoogleCalendarApi.h"
#include "cloud/Reply.h"
#include "cloud/SlackApi.h"

#include <QFuture>
#include <QList>

namespace tw::cloud {

class BackendClient;

// Connected accounts (Google Calendar, Gmail, Slack) and what each provider offers.
class ConnectorsApi {
public:
    explicit ConnectorsApi(BackendClient &client)
        : m_client(client)
    {
    }

    QFuture<Reply<QList<ConnectorAccount>>> list();
    // Yields the `connectUrl` at which the user authorises an account of `provider` in the browser.
    QFuture<Reply<QString>> prepare(const QString &provider);
    QFuture<Reply<void>> disconnect(const QString &accountId);

    GoogleCalendarApi googleCalendar() { return GoogleCalendarApi(m_client); }
    GmailApi gmail() { return GmailApi(m_client); }
    SlackApi slack() { return SlackApi(m_client); }

private:
    BackendClient &m_client;
};

} // namespace tw::cloud
