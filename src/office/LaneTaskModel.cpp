/*
 * Builds the rows of one lane column. allIds offers every task id of the board's task store, and
 * accepts keeps those that the board puts in the lane and whose status text equals the column's.
 * Both the board's lane changes and the followed store's task signals lead back to rebuild.
 */
#include "office/LaneTaskModel.h"

namespace tw::office {

stores::TaskStore *LaneTaskModel::taskStore() const
{
    // Null without a board or without stores, which leaves allIds empty and makes accepts return
    // false.
    return m_board && m_board->stores() ? &m_board->stores()->tasks() : nullptr;
}

void LaneTaskModel::setBoard(OverviewBoardModel *board)
{
    if (m_board == board)
        return;
    // Cuts every connection from the old board to this model, so its lane changes stop rebuilding
    // this column.
    if (m_board)
        m_board->disconnect(this);
    m_board = board;
    if (m_board)
        connect(m_board, &OverviewBoardModel::lanesChanged, this, &LaneTaskModel::rebuild);
    if (!followStore(m_followed, taskStore(), &stores::TaskStore::taskAdded, &stores::TaskStore::taskChanged,
            &stores::TaskStore::taskRemoved, &stores::TaskStore::tasksReset))
        rebuild();
    emit inputsChanged();
}

void LaneTaskModel::setLaneId(const QString &laneId)
{
    if (changeInput(m_laneId, laneId))
        emit inputsChanged();
}

void LaneTaskModel::setStatus(const QString &status)
{
    if (changeInput(m_status, status))
        emit inputsChanged();
}

QStringList LaneTaskModel::allIds() const
{
    const stores::TaskStore *store = taskStore();
    return store ? idsOf(store->tasks()) : QStringList();
}

bool LaneTaskModel::accepts(const QString &id) const
{
    const stores::TaskStore *store = taskStore();
    const model::Task *task = store ? store->findById(id) : nullptr;
    // A status this version does not know shows in the column of its fallback.
    return task && m_board->laneHasTask(m_laneId, id)
        && model::TaskStatus(task->status.value()).text() == m_status;
}

QVariant LaneTaskModel::data(const QModelIndex &index, int role) const
{
    // Only the id role carries data; any other role or an invalid index gives an empty value.
    if (!index.isValid() || role != Qt::UserRole + 1)
        return {};
    return idAt(index.row());
}

QHash<int, QByteArray> LaneTaskModel::roleNames() const
{
    return { { Qt::UserRole + 1, "id" } };
}

} // namespace tw::office
