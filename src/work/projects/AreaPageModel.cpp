/*
 * Backs the area page by watching the stores' projects and tasks. On any store change, a new
 * stores object or a new area id, refresh recounts the area's tasks and rebuilds its project
 * chips. A single changed signal then tells every derived property to reread. Name, description
 * and colours are looked up from the stored area on each read rather than cached.
 */
#include "work/projects/AreaPageModel.h"

#include "model/records/Area.h"
#include "work/flows/FlowRules.h"
#include "work/projects/BoardQuickAdd.h"
#include "work/projects/ProjectPageText.h"

namespace tw::projects {

AreaPageModel::AreaPageModel(QObject *parent)
    : QObject(parent)
{
}

void AreaPageModel::setStores(stores::Stores *stores)
{
    if (m_stores == stores)
        return;
    // The previous stores are disconnected first; otherwise their changes would keep calling
    // refresh for stores this page no longer shows.
    if (m_stores) {
        m_stores->projects().disconnect(this);
        m_stores->tasks().disconnect(this);
    }
    m_stores = stores;
    if (m_stores) {
        connect(&m_stores->projects(), &stores::StoreBase::changed, this, &AreaPageModel::refresh);
        connect(&m_stores->tasks(), &stores::StoreBase::changed, this, &AreaPageModel::refresh);
    }
    emit inputsChanged();
    refresh();
}

void AreaPageModel::setAreaId(const QString &areaId)
{
    if (m_areaId == areaId)
        return;
    m_areaId = areaId;
    emit inputsChanged();
    refresh();
}

const model::Area *AreaPageModel::area() const
{
    return m_stores ? m_stores->projects().findArea(m_areaId) : nullptr;
}

QString AreaPageModel::name() const
{
    const auto *a = area();
    return a ? a->name : QString();
}

QString AreaPageModel::description() const
{
    const auto *a = area();
    return a ? a->description : QString();
}

QString AreaPageModel::color() const
{
    const auto *a = area();
    return model::areaColor(a ? a->color : QString()).color;
}

QColor AreaPageModel::fillColor() const
{
    QColor fill(color());
    fill.setAlphaF(0.1f);
    return fill;
}

QColor AreaPageModel::edgeColor() const
{
    QColor edge(color());
    edge.setAlphaF(0.3f);
    return edge;
}

QString AreaPageModel::taskCountText() const
{
    return flows::countText(m_taskCount, QStringLiteral("task"));
}

QString AreaPageModel::activeText() const
{
    return projects::activeText(m_activeCount);
}

QString AreaPageModel::projectCountText() const
{
    return m_projects.count() > 0 ? flows::countText(m_projects.count(), QStringLiteral("project"))
                                  : QString();
}

void AreaPageModel::refresh()
{
    QList<flows::ChipListModel::Entry> projects;
    // Counts are cleared before the found check, so an unknown area or missing stores shows zero
    // tasks and no chips.
    m_taskCount = m_activeCount = 0;
    if (found()) {
        for (const model::Project &project : m_stores->projects().getProjectsForArea(m_areaId))
            projects << flows::ChipListModel::Entry { project.id, project.name, {}, color(), {}, false };
        for (const model::Task &task : m_stores->tasks().tasks()) {
            if (task.isPersonal || task.areaId != m_areaId)
                continue;
            ++m_taskCount;
            // Tasks in progress or in review count as active. Example: five area tasks with two in
            // review give "5 tasks" and "2 active".
            if (task.status == model::TaskStatus::InProgress || task.status == model::TaskStatus::Review)
                ++m_activeCount;
        }
    }
    m_projects.setEntries(projects);
    emit changed();
}

QString AreaPageModel::addTask(const QString &status, const QString &title)
{
    if (!m_stores)
        return {};
    // Without stores the empty id is returned. Otherwise the status text is converted and
    // addAreaBoardTask picks the run and the order.
    return addAreaBoardTask(*m_stores, m_areaId, model::TaskStatus::fromText(status), title);
}

} // namespace tw::projects
