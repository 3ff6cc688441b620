#pragma once

#include "model/records/Choice.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tw::model {

struct Project {
    QString id; // "proj-{ms}"
    QString workspaceId; // the workspace's id, or "personal"
    // "workspace" or "personal"; mirrors workspaceId and has no index column.
    QString scope = QStringLiteral("workspace");
    QStringList areaIds;
    QString name; // trimmed, not empty
    QString description;
    QString goal;
    QString owner; // display name, free text
    std::optional<QString> startDate; // YYYY-MM-DD or null
    std::optional<QString> dueDate; // YYYY-MM-DD or null
    QString status = QStringLiteral("active");
    QString createdAt;
    QString updatedAt;

    // Personal when its workspace id is "personal" (or its scope says so), even with no scope set.
    bool isPersonal() const;

    bool operator==(const Project &) const = default;
};

// The scope that goes with a workspace id: "personal" for "personal", else "workspace".
QString projectScopeFor(const QString &workspaceId);

// "active", "paused", "completed", "archived" with their status-menu labels, in list order.
const QList<Choice> &projectStatuses();
bool isProjectStatus(const QString &status);
// `status` when it is one of the four, else "active" (how a status read from a file is taken).
QString projectStatusOrActive(const QString &status);
// The project list's shorter wording ("Complete" for "completed").
QString projectStatusListLabel(const QString &status);

} // namespace tw::model
