#include "model/records/Project.h"

#include "model/records/Workspace.h"

namespace tw::model {

bool Project::isPersonal() const
{
    return workspaceId == personalWorkspaceId || scope == QLatin1String("personal");
}

QString projectScopeFor(const QString &workspaceId)
{
    return workspaceId == personalWorkspaceId ? QStringLiteral("personal") : QStringLiteral("workspace");
}

const QList<Choice> &projectStatuses()
{
    static const QList<Choice> statuses {
        { QStringLiteral("active"), QStringLiteral("Active") },
        { QStringLiteral("paused"), QStringLiteral("Paused") },
        { QStringLiteral("completed"), QStringLiteral("Completed") },
        { QStringLiteral("archived"), QStringLiteral("Archived") },
    };
    return statuses;
}

bool isProjectStatus(const QString &status)
{
    return findChoice(projectStatuses(), status) != nullptr;
}

QString projectStatusOrActive(const QString &status)
{
    return isProjectStatus(status) ? status : QStringLiteral("active");
}

QString projectStatusListLabel(const QString &status)
{
    if (status == QLatin1String("completed"))
        return QStringLiteral("Complete");
    return choiceLabel(projectStatuses(), status);
}

} // namespace tw::model
