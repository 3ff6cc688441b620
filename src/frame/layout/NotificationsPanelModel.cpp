/*
 * Shows the notification store's records as a list model, passing through the list's rows and
 * roles unchanged and adding one computed age role. The row count comes from the list and the
 * unread total from the store, and each is forwarded as this model's own signal. Opening a
 * notification marks it read and, when it names a task, navigates to that task and closes the
 * notifications overlay.
 */
#include "frame/layout/NotificationsPanelModel.h"

#include "frame/layout/AgeText.h"
#include "frame/layout/NavigationModel.h"
#include "frame/layout/OverlayState.h"
#include "model/stores/Stores.h"

namespace tw::frame {

NotificationsPanelModel::NotificationsPanelModel(
    stores::Stores &stores, NavigationModel &navigation, OverlayState &overlays, QObject *parent)
    : QIdentityProxyModel(parent)
    , m_stores(stores)
    , m_navigation(navigation)
    , m_overlays(overlays)
{
    m_list.setStore(&stores.notifications());
    setSourceModel(&m_list);
    connect(&m_list, &stores::RecordListModel::countChanged, this, &NotificationsPanelModel::countChanged);
    // Both a change in the unread count and a full reset of the store re-announce the unread
    // total.
    connect(&stores.notifications(), &stores::NotificationStore::unreadCountChanged, this,
        &NotificationsPanelModel::unreadChanged);
    connect(&stores.notifications(), &stores::NotificationStore::notificationsReset, this,
        &NotificationsPanelModel::unreadChanged);
}

int NotificationsPanelModel::unreadCount() const
{
    return m_stores.notifications().unreadCount();
}

QString NotificationsPanelModel::unreadBadge() const
{
    return badgeText(unreadCount());
}

// If the list's highest role is Qt::UserRole + 7, age is Qt::UserRole + 8. It is worked out on
// every call and is never below Qt::UserRole + 1.
int NotificationsPanelModel::ageRole() const
{
    // The first role after the list's own.
    int last = Qt::UserRole;
    for (const int role : m_list.roleNames().keys())
        last = std::max(last, role);
    return last + 1;
}

QHash<int, QByteArray> NotificationsPanelModel::roleNames() const
{
    QHash<int, QByteArray> names = m_list.roleNames();
    names.insert(ageRole(), "age");
    return names;
}

QVariant NotificationsPanelModel::data(const QModelIndex &index, int role) const
{
    if (role != ageRole())
        return QIdentityProxyModel::data(index, role);
    // The createdAt role is found by name, its ISO text with milliseconds is parsed, and the age
    // is measured against the store's clock at the moment of reading.
    const QString createdAt = m_list.data(mapToSource(index), m_list.roleNames().key("createdAt")).toString();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_stores.clock().nowMs());
    return ageText(QDateTime::fromString(createdAt, Qt::ISODateWithMs), now);
}

void NotificationsPanelModel::openNotification(const QString &id)
{
    const model::Notification *note = m_stores.notifications().findById(id);
    if (!note)
        return;
    // The task id is copied before markRead(), so nothing is read through the record pointer after
    // the store has changed.
    const std::optional<QString> taskId = note->taskId;
    m_stores.notifications().markRead(id);
    // A notification with no task, or with an empty task id, is only marked read, and the panel
    // stays open.
    if (taskId && !taskId->isEmpty()) {
        Page task = Page::of(PageKind::Task);
        task.taskId = *taskId;
        m_navigation.navigateTo(task);
        m_overlays.setNotificationsOpen(false);
    }
}

void NotificationsPanelModel::markAllRead()
{
    m_stores.notifications().markAllRead();
}

} // namespace tw::frame
