#pragma once

#include "cloud/WireFormat.h"

#include <QList>
#include <QString>

#include <optional>

namespace tw::cloud {

// The wire records of connected accounts and what they fetch.

struct ConnectorAccount {
    QString id; // used to disconnect the account
    QString provider; // "google-calendar", "gmail" or "slack"
    std::optional<QString> accountEmail;
    std::optional<QString> accountName;

    static ConnectorAccount fromJson(const Json &json);
};

// A calendar event. `json` keeps the whole event as the backend sent it, every field in order,
// because the personal assistant passes events on as JSON text.
struct CalendarEvent {
    QString title;
    QString start;
    QString end;
    bool isAllDay = false;
    std::optional<QString> location;
    Json json;

    static CalendarEvent fromJson(const Json &json);
};

struct EmailSummary {
    QString from;
    QString subject;
    QString date;
    QString snippet;
    bool isRead = false;

    static EmailSummary fromJson(const Json &json);
};

struct RecentEmails {
    QList<EmailSummary> emails;
    QString fetchedAt;

    static RecentEmails fromJson(const Json &json);
};

struct SlackMessage {
    QString time;
    QString user;
    QString text;

    static SlackMessage fromJson(const Json &json);
};

struct SlackChannelDigest {
    QString name;
    bool isPrivate = false;
    QList<SlackMessage> messages;

    static SlackChannelDigest fromJson(const Json &json);
};

struct SlackDigest {
    QList<SlackChannelDigest> channels;
    qint64 hours = 0;
    QString fetchedAt;

    static SlackDigest fromJson(const Json &json);
};

// An e-mail to send; `threadId` only when replying in a thread.
struct OutgoingEmail {
    QString to;
    QString subject;
    QString text;
    std::optional<QString> threadId;

    Json toJson() const;
};

} // namespace tw::cloud
