#pragma once

#include <QString>

#include <optional>

namespace tw::model {

struct Notification {
    // "briefing-{file}", "slack-{file}", "email-{file}", "activity-{file}" for assistant results,
    // a random UUID for mentions
    QString id;
    QString title;
    QString body;
    std::optional<QString> taskId; // the task to open, absent when none
    bool read = false;
    QString createdAt;

    bool operator==(const Notification &) const = default;
};

} // namespace tw::model
