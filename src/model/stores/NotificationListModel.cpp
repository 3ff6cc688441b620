/*
 * Shows every notification the store holds, in the store's own order. followStore ties the model
 * to the store's added, changed and reset signals. accepts admits any id the store knows, lessThan
 * compares positions in the store's list, and data reads roles from the store's current record.
 */
#include "model/stores/NotificationListModel.h"

#include "model/stores/RecordRoles.h"

namespace tw::stores {

namespace {

const RecordRoles<model::Notification> &roles()
{
    // taskId is optional, so it goes through optionalRole rather than a plain QVariant.
    static const RecordRoles<model::Notification> table("title",
        {
            { "id", [](const model::Notification &n) -> QVariant { return n.id; } },
            { "title", [](const model::Notification &n) -> QVariant { return n.title; } },
            { "body", [](const model::Notification &n) -> QVariant { return n.body; } },
            { "taskId", [](const model::Notification &n) { return optionalRole(n.taskId); } },
            { "read", [](const model::Notification &n) -> QVariant { return n.read; } },
            { "createdAt", [](const model::Notification &n) -> QVariant { return n.createdAt; } },
        });
    return table;
}

} // namespace

// The removal signal is passed as nullptr.
void NotificationListModel::setStore(NotificationStore *store)
{
    // Notifications are never removed one by one; only a reset takes them away.
    if (followStore(m_store, store, &NotificationStore::notificationAdded,
            &NotificationStore::notificationChanged, nullptr, &NotificationStore::notificationsReset))
        emit inputsChanged();
}

bool NotificationListModel::accepts(const QString &id) const
{
    // There is no filter: any id the store holds is accepted.
    return m_store && m_store->findById(id);
}

int NotificationListModel::storePosition(const QString &id) const
{
    // An id missing from the store gets the list's size. With [n3, n2, n1], an unknown id gets 3
    // and sorts after all of them.
    const auto &all = m_store->notifications();
    for (int i = 0; i < all.size(); ++i)
        if (all.at(i).id == id)
            return i;
    return int(all.size());
}

bool NotificationListModel::lessThan(const QString &a, const QString &b) const
{
    // Each comparison scans the store twice, so the cost of ordering grows with the number of
    // notifications.
    return storePosition(a) < storePosition(b);
}

QVariant NotificationListModel::data(const QModelIndex &index, int role) const
{
    return roles().read(m_store && index.isValid() ? m_store->findById(idAt(index.row())) : nullptr, role);
}

QHash<int, QByteArray> NotificationListModel::roleNames() const
{
    return roles().names();
}

} // namespace tw::stores
