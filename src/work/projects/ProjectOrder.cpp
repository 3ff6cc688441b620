/*
 * Orders the project list. A header click toggles the sort, each column has a three-way ascending
 * comparison, and one stable sort applies it in either direction. Due-date text is parsed into the
 * entries here as well.
 */
#include "work/projects/ProjectOrder.h"

#include <algorithm>

namespace tw::projects {

ProjectSort ProjectSort::clicked(ProjectSortKey column) const
{
    if (column == key)
        return { key, !descending };
    return { column, false };
}

int projectStatusRank(model::ProjectStatus status)
{
    switch (status.value()) {
    case model::ProjectStatus::Active:
        return 0;
    case model::ProjectStatus::Paused:
        return 1;
    case model::ProjectStatus::Completed:
        return 2;
    case model::ProjectStatus::Archived:
        return 3;
    }
    return 0;
}

namespace {

// Negative, zero or positive as `a` goes before, with or after `b` ascending.
int compareAscending(
    const ProjectSortEntry &a, const ProjectSortEntry &b, ProjectSortKey key, const QCollator &collator)
{
    switch (key) {
    case ProjectSortKey::ByName:
        return collator.compare(a.name, b.name);
    case ProjectSortKey::ByStatus:
        return projectStatusRank(a.status) - projectStatusRank(b.status);
    case ProjectSortKey::ByFlows:
        // With 2 flows against 5, the result is -3, so the project with 2 goes first ascending.
        return a.flows - b.flows;
    case ProjectSortKey::ByDue:
        if (a.due.has_value() != b.due.has_value())
            return a.due.has_value() ? -1 : 1; // no date is later than any date
        if (!a.due)
            return 0;
        // Julian day numbers decide "before"; equal dates give 0, and anything else is after.
        return a.due->toJulianDay() < b.due->toJulianDay() ? -1 : (*a.due == *b.due ? 0 : 1);
    }
    return 0;
}

} // namespace

void sortProjects(QList<ProjectSortEntry> &entries, ProjectSort sort, const QCollator &collator)
{
    std::stable_sort(
        entries.begin(), entries.end(), [&](const ProjectSortEntry &a, const ProjectSortEntry &b) {
            const int order = compareAscending(a, b, sort.key, collator);
            // Descending tests whether a sorts after b instead of swapping the arguments. Ties
            // give false in both directions, so stable_sort keeps their order either way.
            return sort.descending ? order > 0 : order < 0;
        });
}

std::optional<QDate> parseProjectDate(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // Qt::ISODate takes only the year-month-day form, so text such as "5 March" or "2025-02-30"
    // gives an invalid date, and so none.
    const QDate date = QDate::fromString(*text, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace tw::projects
