#pragma once

#include "model/records/Project.h"

#include <QCollator>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tw::projects {

// The columns the project list sorts by.
enum class ProjectSortKey { ByName, ByStatus, ByFlows, ByDue };

// The list's sort: a column and a direction. Starts on the name, ascending.
struct ProjectSort {
    ProjectSortKey key = ProjectSortKey::ByName;
    bool descending = false;

    // A click on a column header: the sorted column flips its direction, another column
    // becomes the sort, ascending.
    ProjectSort clicked(ProjectSortKey column) const;

    bool operator==(const ProjectSort &) const = default;
};

// What the list sorts one project by, gathered once per sort so comparisons stay cheap.
struct ProjectSortEntry {
    QString id;
    QString name;
    model::ProjectStatus status;
    int flows = 0;
    std::optional<QDate> due; // none, or a date that did not parse
};

// The rank of a status in the list: active, paused, completed, archived. A status this version
// does not know ranks as active, as the rest of the program treats it.
int projectStatusRank(model::ProjectStatus status);

// Sorts `entries` in place, stably: equal keys keep their previous order. Names compare in the
// collator's locale order; a project without a due date is later than any date, so it comes last
// ascending and first descending (descending reverses every comparison).
void sortProjects(QList<ProjectSortEntry> &entries, ProjectSort sort, const QCollator &collator);

// A calendar date as written in files and the index ("2025-03-05"); none for anything else.
std::optional<QDate> parseProjectDate(const std::optional<QString> &text);

} // namespace tw::projects
