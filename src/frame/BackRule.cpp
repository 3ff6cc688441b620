/*
 * Decides the header's back button: the page kinds that show it, and where it leads from the
 * current page given the page before it and what the stores know about the current record. The
 * target rules are tried top to bottom and the first match wins, so a known record's own parent
 * comes before the per-kind defaults. Anything left unmatched goes to the dashboard.
 */
#include "frame/BackRule.h"

#include <QStringList>

namespace tw::frame {

bool backButtonShown(const Page &current, const std::optional<Page> &previous)
{
    static const QStringList withBack { QStringLiteral("task"), QStringLiteral("area"),
        QStringLiteral("project"), QStringLiteral("workflow"), QStringLiteral("workflow-template"),
        QStringLiteral("teammate"), QStringLiteral("doc") };
    if (withBack.contains(current.page))
        return true;
    // "projects" shows the button only when it was reached from a project page, and the target
    // rule below then returns to that same project.
    return current.page == QLatin1String("projects") && previous
        && previous->page == QLatin1String("project");
}

Page backTarget(const Page &current, const std::optional<Page> &previous, const BackFacts &facts)
{
    const QString &kind = current.page;
    // A known task with an empty run id goes to the personal task list. An unknown task has no
    // taskRunId and falls through to the dashboard.
    if (kind == QLatin1String("task") && facts.taskRunId) {
        if (!facts.taskRunId->isEmpty()) {
            Page run = Page::of(QStringLiteral("workflow"));
            run.workflowId = *facts.taskRunId;
            return run;
        }
        return Page::of(QStringLiteral("personal-tasks"));
    }
    if (kind == QLatin1String("workflow") && facts.runProjectId) {
        Page project = Page::of(QStringLiteral("project"));
        project.projectId = *facts.runProjectId;
        return project;
    }
    // A workspace project without areas matches neither branch and falls through. No later rule
    // covers "project", so it lands on the dashboard.
    if (kind == QLatin1String("project") && facts.project) {
        if (facts.project->personal)
            return Page::of(QStringLiteral("personal-projects"));
        if (!facts.project->firstAreaId.isEmpty()) {
            Page area = Page::of(QStringLiteral("area"));
            area.areaId = facts.project->firstAreaId;
            return area;
        }
    }
    if (kind == QLatin1String("projects") && previous && previous->page == QLatin1String("project"))
        return *previous;
    if (kind == QLatin1String("area"))
        return Page::of(QStringLiteral("projects"));
    if (kind == QLatin1String("workflow-template"))
        return Page::of(QStringLiteral("workflows"));
    if (kind == QLatin1String("teammate"))
        return Page::of(QStringLiteral("teammates"));
    // Paths that isPersonalDocPath accepts go back to the personal docs list; all others go to the
    // workspace docs list.
    if (kind == QLatin1String("doc"))
        return Page::of(
            isPersonalDocPath(current.filePath) ? QStringLiteral("personal-docs") : QStringLiteral("docs"));
    return Page::of(QStringLiteral("dashboard"));
}

} // namespace tw::frame
