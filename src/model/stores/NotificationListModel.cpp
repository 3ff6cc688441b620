#include "model/stores/NotificationListModel.h"

namespace tw::stores {

void NotificationListModel::setStore(NotificationStore *store)
{
    // Notifications are never removed one by one; only a reset takes them away.
    if (followStore(m_store, store, &NotificationStore::notificationAdded, &NotificationStore::notificationChanged,
                    nullptr, &NotificationStore::notificationsReset))
        emit inputsChanged();
}

QStringList NotificationListModel::allIds() const
{
    QStringList ids;
    if (m_store)
        for (const auto &n : m_store->notifications())
            ids.append(n.id);
    return ids;
}

bool NotificationListModel::accepts(const QString &id) const
{
    return m_store && m_store->findById(id);
}

int NotificationListModel::storePosition(const QString &id) const
{
    const auto &all = m_store->notifications();
    for (int i = 0; i < all.size(); ++i)
        if (all.at(i).id == id)
            return i;
    return int(all.size());
}

bool NotificationListModel::lessThan(const QString &a, const QString &b) const
{
    return storePosition(a) < storePosition(b);
}

QVariant NotificationListModel::data(const QModelIndex &index, int role) const
{
    if (!m_store || !index.isValid() || index.row() >= count())
        return {};
    const model::Notification *n = m_store->findById(ids().at(index.row()));
    if (!n)
        return {};
    switch (role) {
    case IdRole:
        return n->id;
    case Qt::DisplayRole:
    case TitleRole:
        return n->title;
    case BodyRole:
        return n->body;
    case TaskIdRole:
        return n->taskId ? QVariant(*n->taskId) : QVariant();
    case ReadRole:
        return n->read;
    case CreatedAtRole:
        return n->createdAt;
    default:
        return {};
    }
}

QHash<int, QByteArray> NotificationListModel::roleNames() const
{
    return { { IdRole, "id" }, { TitleRole, "title" }, { BodyRole, "body" }, { TaskIdRole, "taskId" },
             { ReadRole, "read" }, { CreatedAtRole, "createdAt" } };
}

} // namespace tw::stores
