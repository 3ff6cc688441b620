/*
 * Builds the five status columns once in the constructor, each owning its own task list model.
 * update fills each column with the ids of the teammate's tasks in that column's status. The
 * column row exposes its label, dot colour, count and child list. Only the count can change after
 * construction, so update signals that role alone, and only when it moved.
 */
#include "agents/views/TeammateBoardModel.h"

#include "model/stores/Stores.h"

namespace tw::agents {

TeammateBoardModel::TeammateBoardModel(QObject *parent)
    : QAbstractListModel(parent)
{
    using S = model::TaskStatus;
    const auto column = [this](S status, const char *label, QColor dot, bool primary) {
        m_columns.push_back({ status, QString::fromLatin1(label), dot, primary,
            std::make_unique<TeammateTaskListModel>(this) });
    };
    column(S::Backlog, "Backlog", QColor(0x94A3B8), false);
    column(S::Pending, "Pending", QColor(0x64748B), false);
    // No dot colour is set here; DotIsPrimaryRole tells the view to use the theme's primary
    // colour.
    column(S::InProgress, "In Progress", QColor(), true);
    column(S::Review, "Review", QColor(0xE9A23B), false);
    column(S::Completed, "Completed", QColor(0x10B981), false);
}

void TeammateBoardModel::update(stores::Stores *stores, TeammateKind kind, const QString &id)
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        Column &column = m_columns[i];
        QStringList ids;
        // With null stores every column gets an empty id list, which empties the board.
        if (stores)
            for (const model::Task &task : stores->tasks().tasks())
                if (task.status == column.status && assignedTo(task, kind, id))
                    ids << task.id;
        // The count is compared around setTasks, so a change that keeps the same number of cards
        // raises no dataChanged here.
        const int before = column.tasks->count();
        column.tasks->setTasks(stores, ids);
        if (before != column.tasks->count())
            emit dataChanged(index(int(i)), index(int(i)), { CountRole });
    }
}

int TeammateBoardModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TeammateBoardModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_columns.size())
        return {};
    const Column &column = m_columns[size_t(index.row())];
    switch (role) {
    case KeyRole:
        return column.status.text();
    case LabelRole:
        return column.label;
    case DotColorRole:
        return column.dot;
    case DotIsPrimaryRole:
        return column.primary;
    case CountRole:
        return column.tasks->count();
    case TasksRole:
        return QVariant::fromValue(column.tasks.get());
    default:
        return {};
    }
}

QHash<int, QByteArray> TeammateBoardModel::roleNames() const
{
    return { { KeyRole, "key" }, { LabelRole, "label" }, { DotColorRole, "dotColor" },
        { DotIsPrimaryRole, "dotIsPrimary" }, { CountRole, "count" }, { TasksRole, "tasks" } };
}

} // namespace tw::agents
