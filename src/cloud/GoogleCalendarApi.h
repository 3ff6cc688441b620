#pragma once

#include "cloud/ConnectorRecords.h"
#include "cloud/Reply.h"

#include <QDate>
#include <QFuture>
#include <QList>

#include <optional>

namespace tw::cloud {

class BackendClient;

// The connected Google Calendar account.
class GoogleCalendarApi {
public:
    explicit GoogleCalendarApi(BackendClient &client)
        : m_client(client)
    {
    }

    // The events of one day; without a date the backend picks the day (no query is sent).
    QFuture<Reply<QList<CalendarEvent>>> events(const std::optional<QDate> &date = std::nullopt);
    // Replies to an invitation; `response` is passed on as the assistant proposed it.
    QFuture<Reply<void>> respond(const QString &eventId, const QString &calendarId, const QString &response);

private:
    BackendClient &m_client;
};

} // namespace tw::cloud
