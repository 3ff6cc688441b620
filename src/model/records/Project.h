#pragma once

#include "model/records/Choice.h"
#include "model/records/KeptValue.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tw::model {

struct ProjectStatusVocabulary {
    enum Value : quint8 { Active, Paused, Completed, Archived };
    static constexpr Value fallback = Active;
    static constexpr std::array<std::pair<Value, QLatin1String>, 4> texts { {
        { Active, QLatin1String("active") },
        { Paused, QLatin1String("paused") },
        { Completed, QLatin1String("completed") },
        { Archived, QLatin1String("archived") },
    } };
};
using ProjectStatus = KeptValue<ProjectStatusVocabulary>;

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
    ProjectStatus status = ProjectStatus::Active;
    QString createdAt;
    QString updatedAt;

    // Personal when its workspace id is "personal" (or its scope says so), even with no scope set.
    bool isPersonal() const;

    bool operator==(const Project &) const = default;
};

// The scope that goes with a workspace id: "personal" for "personal", else "workspace".
QString projectScopeFor(const QString &workspaceId);

// The four statuses with their status-menu labels, in list order.
const QList<Choice> &projectStatuses();
// How a status read from a file is taken: one of the four as written, anything else active.
ProjectStatus projectStatusOrActive(const QString &text);
// The project list's shorter wording ("Complete" for completed).
QString projectStatusListLabel(ProjectStatus status);

} // namespace tw::model
