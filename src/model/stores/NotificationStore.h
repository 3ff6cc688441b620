#pragma once

#include "model/records/Notification.h"
#include "model/stores/StoreBase.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

namespace tw::stores {

// The notifications of this run of the application, newest first. Held in memory only.
class NotificationStore : public StoreBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the stores")
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY unreadCountChanged)
public:
    using StoreBase::StoreBase;

    const QList<model::Notification> &notifications() const { return m_notifications; }
    const model::Notification *findById(const QString &id) const;

    // Puts `notification` first, unless one with the same id is already held.
    void addNotification(const model::Notification &notification);
    Q_INVOKABLE void markRead(const QString &id);
    Q_INVOKABLE void markAllRead();
    int unreadCount() const;

signals:
    void notificationAdded(const QString &id);
    void notificationChanged(const QString &id);
    void notificationsReset();
    void unreadCountChanged();

private:
    QList<model::Notification> m_notifications;
};

} // namespace tw::stores
