#include "cloud/GoogleCalendarApi.h"

#include "cloud/BackendClient.h"
#include "cloud/ReplyMapping.h"

namespace tw::cloud {

QFuture<Reply<QList<CalendarEvent>>> GoogleCalendarApi::events(const std::optional<QDate> &date)
{
    QString path = QStringLiteral("/api/connectors/google-calendar/events");
    if (date && date->isValid())
        path += "?date=" + date->toString(Qt::ISODate);
    return mapJson<QList<CalendarEvent>>(m_client.requestJson("GET", path), [](const Json &json) {
        return wire::listOf<CalendarEvent>(
            wire::arrayField(wire::object(json, "the events answer"), "events"), "events",
            CalendarEvent::fromJson);
    });
}

QFuture<Reply<void>> GoogleCalendarApi::respond(
    const QString &eventId, const QString &calendarId, const QString &response)
{
    const Json body = { { "eventId", wire::utf8(eventId) }, { "calendarId", wire::utf8(calendarId) },
        { "response", wire::utf8(response) } };
    return ignoreAnswer(
        m_client.requestJson("POST", QStringLiteral("/api/connectors/google-calendar/respond"), body));
}

} // namespace tw::cloud
