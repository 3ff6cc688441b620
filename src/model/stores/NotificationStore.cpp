/*
 * Holds notifications newest first in one in-memory list. Adding prepends, reading flips the read
 * flag in place, and unreadCount scans the list each time it is asked. Each mutation emits its
 * specific signal, then unreadCountChanged when the unread count moved, then changed().
 */
#include "model/stores/NotificationStore.h"

#include <algorithm>

namespace tw::stores {

const model::Notification *NotificationStore::findById(const QString &id) const
{
    for (const auto &n : m_notifications)
        if (n.id == id)
            return &n;
    return nullptr;
}

void NotificationStore::addNotification(const model::Notification &notification)
{
    // A duplicate id is ignored silently, with no signals.
    if (findById(notification.id))
        return;
    // Prepending is what keeps the list newest first.
    m_notifications.prepend(notification);
    emit notificationAdded(notification.id);
    // Only an unread notification changes the unread count.
    if (!notification.read)
        emit unreadCountChanged();
    emit changed();
}

void NotificationStore::markRead(const QString &id)
{
    for (auto &n : m_notifications) {
        // Notifications that are already read are skipped, so marking one twice emits only once.
        if (n.id != id || n.read)
            continue;
        n.read = true;
        emit notificationChanged(id);
        emit unreadCountChanged();
        emit changed();
        return;
    }
}

void NotificationStore::markAllRead()
{
    // When nothing is unread, no signals are emitted.
    if (unreadCount() == 0)
        return;
    for (auto &n : m_notifications)
        n.read = true;
    // A reset stands in for per-row changes, since any number of rows may flip here at once.
    emit notificationsReset();
    emit unreadCountChanged();
    emit changed();
}

int NotificationStore::unreadCount() const
{
    return int(std::count_if(m_notifications.cbegin(), m_notifications.cend(),
        [](const model::Notification &n) { return !n.read; }));
}

} // namespace tw::stores
