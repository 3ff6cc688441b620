/*
 * Works out the personal scope of projects, the status menu list and its labels, and how a status
 * read from a file is taken.
 */
#include "model/records/Project.h"

#include "model/records/Workspace.h"

namespace tw::model {

bool Project::isPersonal() const
{
    // Either condition is enough, so a personal-scoped project with another workspace id still
    // counts as personal.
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

ProjectStatus projectStatusOrActive(const QString &text)
{
    const ProjectStatus status = ProjectStatus::fromText(text);
    // Unknown text is dropped, not kept: "draft" becomes plain active and is saved back as
    // "active".
    return status.isKnown() ? status : ProjectStatus::Active;
}

QString projectStatusListLabel(ProjectStatus status)
{
    // The comparison includes the kept text, so an unknown status never matches here; it falls
    // through and shows its raw text.
    if (status == ProjectStatus::Completed)
        return QStringLiteral("Complete");
    return choiceLabel(projectStatuses(), status.text());
}

} // namespace tw::model
