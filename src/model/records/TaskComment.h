#pragma once

#include <QString>

namespace tw::model {

// A comment on a task; comments live in memory only.
struct TaskComment {
    QString id; // a random UUID
    QString taskId;
    QString authorId;
    QString authorType = QStringLiteral("user");
    QString content; // trimmed
    QString createdAt;

    bool operator==(const TaskComment &) const = default;
};

} // namespace tw::model
