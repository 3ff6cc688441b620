#pragma once

#include "model/records/Area.h"
#include "model/records/FlowRun.h"
#include "model/records/Project.h"
#include "model/records/Task.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace tw::office {

// The overview board's rules over plain records: its lanes by project or by area and their
// tasks, and the counts of the top bar. Pure, table-tested.

struct BoardFacts {
    QString workspaceId; // the active workspace
    QList<model::Project> projects;
    QList<model::Area> areas;
    QList<model::FlowRun> runs;
    QList<model::Task> tasks;
};

enum class Grouping { Project, Area };

struct Lane {
    QString id; // the project's or the area's
    QString label;
    QStringList taskIds; // in store order

    bool operator==(const Lane &) const = default;
};

// One lane per project of the workspace (its non-personal tasks of its runs), or one per area of
// the workspace (the tasks of every workspace project listing the area, so a task of a project
// with two areas shows in both).
QList<Lane> boardLanes(const BoardFacts &facts, Grouping grouping);

// Tasks in progress or in review, over the whole store, personal ones included.
int activeTaskCount(const QList<model::Task> &tasks);
// Tasks that are not personal, over the whole store.
int totalTaskCount(const QList<model::Task> &tasks);

// The five board statuses in column order (cancelled has no column).
const QList<model::TaskStatus> &boardStatuses();

// "1 task", "0 tasks", "12 tasks".
QString taskCountText(int count);
// "{n} active" when n is above 0, else nothing.
QString activeText(int count);
// What the board says with no lanes.
QString noLanesText(Grouping grouping);

} // namespace tw::office
