/*
 * Exposes the ids of the active workspace's areas as a QML list model and answers, per row,
 * whether the area is chosen. setStores subscribes to area and workspace signals, and every one of
 * them rebuilds the id list except area edits. setMemberId picks the mode. With a member, "chosen"
 * means the area's memberIds contain that member, and toggling writes an area update to the store.
 * Without one, "chosen" is a local set of ids. Names and colours are read from the store on every
 * data call, so only ids are cached here.
 */
#include "agents/views/AreaToggleModel.h"

#include "model/records/Area.h"
#include "model/stores/Stores.h"

namespace tw::agents {

AreaToggleModel::AreaToggleModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void AreaToggleModel::setStores(stores::Stores *stores)
{
    if (m_stores == stores)
        return;
    if (m_stores) {
        // Disconnecting the old stores keeps their signals from rebuilding this model after the
        // switch.
        m_stores->projects().disconnect(this);
        m_stores->workspaces().disconnect(this);
    }
    m_stores = stores;
    if (m_stores) {
        connect(&m_stores->projects(), &stores::ProjectStore::areasReset, this, &AreaToggleModel::rebuild);
        connect(&m_stores->projects(), &stores::ProjectStore::areaAdded, this, &AreaToggleModel::rebuild);
        connect(&m_stores->projects(), &stores::ProjectStore::areaRemoved, this, &AreaToggleModel::rebuild);
        // An area edit leaves the rows in place and refreshes only that area's row. chosenChanged
        // is emitted even for areas not listed, since a membership edit can change the chosen
        // count.
        connect(&m_stores->projects(), &stores::ProjectStore::areaChanged, this, [this](const QString &id) {
            const int row = int(m_areaIds.indexOf(id));
            if (row >= 0)
                emit dataChanged(index(row), index(row));
            emit chosenChanged();
        });
        connect(&m_stores->workspaces(), &stores::WorkspaceStore::activeWorkspaceChanged, this,
            &AreaToggleModel::rebuild);
    }
    // Also runs when stores becomes null, which leaves the list empty.
    rebuild();
}

void AreaToggleModel::setMemberId(const QString &memberId)
{
    if (m_memberId == memberId)
        return;
    m_memberId = memberId;
    rebuild();
}

void AreaToggleModel::rebuild()
{
    beginResetModel();
    m_areaIds.clear();
    if (m_stores) {
        const QString workspaceId = m_stores->workspaces().activeWorkspaceId();
        for (const model::Area &area : m_stores->projects().areas())
            if (area.workspaceId == workspaceId)
                m_areaIds << area.id;
    }
    // Drops local choices for areas no longer listed. Example: chosen {a, b} with listed areas {b,
    // c} after a workspace switch becomes {b}.
    m_chosen.intersect(QSet<QString>(m_areaIds.cbegin(), m_areaIds.cend()));
    endResetModel();
    // Both signals fire on every rebuild, even when nothing changed.
    emit countChanged();
    emit chosenChanged();
}

bool AreaToggleModel::isChosen(const QString &areaId) const
{
    if (m_memberId.isEmpty())
        return m_chosen.contains(areaId);
    // Member mode asks the store each time. A missing area, or missing stores, reads as not
    // chosen.
    const model::Area *area = m_stores ? m_stores->projects().findArea(areaId) : nullptr;
    return area && area->memberIds.contains(m_memberId);
}

int AreaToggleModel::chosenCount() const
{
    int n = 0;
    for (const QString &id : m_areaIds)
        n += isChosen(id) ? 1 : 0;
    return n;
}

QStringList AreaToggleModel::chosenNames() const
{
    QStringList names;
    for (const QString &id : m_areaIds)
        if (isChosen(id))
            if (const model::Area *area = m_stores->projects().findArea(id))
                names << area->name;
    return names;
}

void AreaToggleModel::clearChoice()
{
    if (m_chosen.isEmpty())
        return;
    m_chosen.clear();
    // With no rows there is no valid range to report, so only chosenChanged is sent.
    if (!m_areaIds.isEmpty())
        emit dataChanged(index(0), index(int(m_areaIds.size()) - 1), { ChosenRole });
    emit chosenChanged();
}

void AreaToggleModel::toggle(int row)
{
    if (row < 0 || row >= m_areaIds.size() || !m_stores)
        return;
    const QString areaId = m_areaIds.at(row);
    if (m_memberId.isEmpty()) {
        // remove returns false when the id was not chosen, and the id is then inserted, so each
        // call flips the choice.
        if (!m_chosen.remove(areaId))
            m_chosen.insert(areaId);
        emit dataChanged(index(row), index(row), { ChosenRole });
        emit chosenChanged();
        return;
    }
    const model::Area *area = m_stores->projects().findArea(areaId);
    if (!area)
        return;
    QStringList members = area->memberIds;
    // removeAll returns how many entries it removed. Zero means the person was not a member, so
    // they are appended.
    if (!members.removeAll(m_memberId))
        members << m_memberId;
    stores::AreaChanges change;
    change.memberIds = members;
    m_stores->projects().updateArea(areaId, change); // the store's signal refreshes the row
}

int AreaToggleModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_areaIds.size());
}

QVariant AreaToggleModel::data(const QModelIndex &index, int role) const
{
    // Rows whose area has left the store return an empty value rather than stale text.
    if (!index.isValid() || index.row() >= m_areaIds.size() || !m_stores)
        return {};
    const model::Area *area = m_stores->projects().findArea(m_areaIds.at(index.row()));
    if (!area)
        return {};
    switch (role) {
    case AreaIdRole:
        return area->id;
    case NameRole:
        return area->name;
    case ColorRole:
        // The area's stored colour value is mapped through model::areaColor to the QColor handed
        // to QML.
        return QColor(model::areaColor(area->color).color);
    case ChosenRole:
        return isChosen(area->id);
    default:
        return {};
    }
}

QHash<int, QByteArray> AreaToggleModel::roleNames() const
{
    return { { AreaIdRole, "areaId" }, { NameRole, "name" }, { ColorRole, "areaColor" },
        { ChosenRole, "chosen" } };
}

} // namespace tw::agents
