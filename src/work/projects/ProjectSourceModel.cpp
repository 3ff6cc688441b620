/*
 * Gathers one scope's project facts from the stores and re-sorts them through the subclass's
 * arrange. The rows are rebuilt as a full model reset after any store change, coalesced into one
 * rebuild per event-loop turn. The subclass's rowsGathered hook runs inside that reset. Theme
 * colours arrive as properties, and every status or area colour a row shows is derived here from
 * them. Setting stores or scope rebuilds at once; setting a colour only repaints the existing
 * rows.
 */
#include "work/projects/ProjectSourceModel.h"

#include <QTimer>

namespace tw::projects {

namespace {

// Scales the existing alpha rather than replacing it: an opaque colour faded by 0.5 ends at alpha
// 0.5, and one already at 0.6 ends at 0.3.
QColor faded(QColor color, qreal alpha)
{
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}

} // namespace

void ProjectSourceModel::setStores(stores::Stores *stores)
{
    // Setting the same stores again must not add a second set of connections, which would queue
    // duplicate refreshes.
    if (m_stores == stores)
        return;
    // The old stores' signals are cut before switching, so a replaced source no longer queues
    // refreshes on this model.
    if (m_stores)
        m_stores->disconnectReceiver(this);
    m_stores = stores;
    if (stores) {
        const auto queue = [this] { scheduleRefresh(); };
        auto &projects = stores->projects();
        connect(&projects, &stores::ProjectStore::projectsReset, this, queue);
        connect(&projects, &stores::ProjectStore::projectAdded, this, queue);
        connect(&projects, &stores::ProjectStore::projectChanged, this, queue);
        connect(&projects, &stores::ProjectStore::projectRemoved, this, queue);
        connect(&projects, &stores::ProjectStore::areasReset, this, queue);
        connect(&projects, &stores::ProjectStore::areaAdded, this, queue);
        connect(&projects, &stores::ProjectStore::areaChanged, this, queue);
        connect(&stores->runs(), &stores::RunStore::runsReset, this, queue);
        connect(&stores->runs(), &stores::RunStore::runAdded, this, queue);
        connect(&stores->runs(), &stores::RunStore::runRemoved, this, queue);
        connect(&stores->tasks(), &stores::TaskStore::tasksReset, this, queue);
        connect(&stores->tasks(), &stores::TaskStore::taskAdded, this, queue);
        connect(&stores->tasks(), &stores::TaskStore::taskRemoved, this, queue);
        // Only status edits change the counts gathered per project, so renames and other task
        // edits skip the regather.
        connect(&stores->tasks(), &stores::TaskStore::taskChanged, this,
            [this](const QString &, stores::TaskFields fields) {
                if (fields.testFlag(stores::TaskField::Status))
                    scheduleRefresh();
            });
        connect(&stores->workspaces(), &stores::WorkspaceStore::activeWorkspaceChanged, this, queue);
    }
    // Rebuilt immediately rather than queued, so the rows match the new stores, or are emptied for
    // null, before inputsChanged reaches the view.
    refresh();
    emit inputsChanged();
}

void ProjectSourceModel::setPersonal(bool personal)
{
    if (m_personal == personal)
        return;
    m_personal = personal;
    refresh();
    emit inputsChanged();
}

void ProjectSourceModel::setAccentColor(const QColor &color)
{
    if (m_accent == color)
        return;
    m_accent = color;
    // Colours are computed in data(), so repainting every existing row is enough; no reset is
    // needed, and nothing is emitted for an empty model.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(count() - 1));
    emit inputsChanged();
}

void ProjectSourceModel::setMutedColor(const QColor &color)
{
    if (m_muted == color)
        return;
    m_muted = color;
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(count() - 1));
    emit inputsChanged();
}

QString ProjectSourceModel::projectIdAt(int row) const
{
    // Out-of-range rows, including -1 from a view with no selection, give a null id rather than
    // asserting.
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).project.id : QString();
}

void ProjectSourceModel::scheduleRefresh()
{
    // Many store signals arriving in one turn collapse into a single zero-delay timer.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        // refresh() clears the flag, so if it ran directly after the timer was queued, the stale
        // timer does nothing.
        if (m_refreshQueued)
            refresh();
    });
}

void ProjectSourceModel::refresh()
{
    // Cleared first so any change signalled during the gather queues a fresh refresh.
    m_refreshQueued = false;
    const int before = count();
    beginResetModel();
    m_rows = m_stores ? gatherProjectFacts(*m_stores, m_personal, m_stores->workspaces().activeWorkspaceId())
                      : QList<ProjectFacts>();
    arrange(m_rows);
    // The hook runs before endResetModel, so derived state such as the timeline's range is current
    // when views re-read the rows.
    rowsGathered();
    endResetModel();
    // countChanged fires only on a real change; a reset with the same number of rows stays quiet.
    if (count() != before)
        emit countChanged();
}

QString ProjectSourceModel::areaColorKey(const model::Project &project) const
{
    if (!m_stores)
        return {};
    // Areas are tried in the project's order, and ids no longer found are skipped. A null key
    // means no area matched, so the caller falls back to the muted colour.
    for (const QString &areaId : project.areaIds) {
        if (const model::Area *area = m_stores->projects().findArea(areaId))
            return area->color;
    }
    return {};
}

QColor ProjectSourceModel::areaColor(const model::Project &project) const
{
    const QString key = areaColorKey(project);
    return key.isNull() ? m_muted : QColor(model::areaColor(key).color);
}

QColor ProjectSourceModel::statusColor(model::ProjectStatus status) const
{
    switch (status.value()) {
    case model::ProjectStatus::Active:
        return m_accent;
    case model::ProjectStatus::Paused:
        return pausedColor;
    case model::ProjectStatus::Completed:
        return m_muted;
    case model::ProjectStatus::Archived:
        return faded(m_muted, 0.5);
    }
    // Reached only by a status value outside the four handled cases.
    return m_accent;
}

QColor ProjectSourceModel::statusDotColor(model::ProjectStatus status) const
{
    switch (status.value()) {
    case model::ProjectStatus::Active:
        return m_accent;
    case model::ProjectStatus::Paused:
        return pausedColor;
    case model::ProjectStatus::Completed:
        return faded(m_accent, 0.4);
    case model::ProjectStatus::Archived:
        return faded(m_muted, 0.3);
    }
    return m_accent;
}

} // namespace tw::projects
