#include "cloud/ConnectorRecords.h"

namespace tw::cloud {

ConnectorAccount ConnectorAccount::fromJson(const Json &json)
{
    wire::object(json, "a connector account");
    return { wire::requiredText(json, "id"), wire::text(json, "provider"),
        wire::optionalText(json, "accountEmail"), wire::optionalText(json, "accountName") };
}

CalendarEvent CalendarEvent::fromJson(const Json &json)
{
    wire::object(json, "a calendar event");
    return { wire::text(json, "title"), wire::text(json, "start"), wire::text(json, "end"),
        wire::boolean(json, "isAllDay"), wire::optionalText(json, "location"), json };
}

EmailSummary EmailSummary::fromJson(const Json &json)
{
    wire::object(json, "an e-mail");
    return { wire::text(json, "from"), wire::text(json, "subject"), wire::text(json, "date"),
        wire::text(json, "snippet"), wire::boolean(json, "isRead") };
}

RecentEmails RecentEmails::fromJson(const Json &json)
{
    wire::object(json, "the recent e-mails");
    return { wire::listOf<EmailSummary>(wire::arrayField(json, "emails"), "emails", EmailSummary::fromJson),
        wire::text(json, "fetchedAt") };
}

SlackMessage SlackMessage::fromJson(const Json &json)
{
    wire::object(json, "a Slack message");
    return { wire::text(json, "time"), wire::text(json, "user"), wire::text(json, "text") };
}

SlackChannelDigest SlackChannelDigest::fromJson(const Json &json)
{
    wire::object(json, "a Slack channel");
    return { wire::text(json, "name"), wire::boolean(json, "isPrivate"),
        wire::listOf<SlackMessage>(wire::arrayField(json, "messages"), "messages", SlackMessage::fromJson) };
}

SlackDigest SlackDigest::fromJson(const Json &json)
{
    wire::object(json, "the Slack messages");
    return { wire::listOf<SlackChannelDigest>(
                 wire::arrayField(json, "channels"), "channels", SlackChannelDigest::fromJson),
        wire::integer(json, "hours"), wire::text(json, "fetchedAt") };
}

Json OutgoingEmail::toJson() const
{
    Json body
        = { { "to", wire::utf8(to) }, { "subject", wire::utf8(subject) }, { "text", wire::utf8(text) } };
    if (threadId)
        body["threadId"] = wire::utf8(*threadId);
    return body;
}

} // namespace tw::cloud
