#pragma once

#include "model/stores/NotificationListModel.h"

#include <QIdentityProxyModel>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tw::stores {
class Stores;
}

namespace tw::frame {

class NavigationModel;
class OverlayState;

// The notifications panel: every notification, newest first, with its age ("5m ago") as the role
// `age`, the unread count and badge, opening one (to its task) and marking all read.
class NotificationsPanelModel : public QIdentityProxyModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the layout view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY unreadChanged)
    Q_PROPERTY(QString unreadBadge READ unreadBadge NOTIFY unreadChanged)

public:
    NotificationsPanelModel(stores::Stores &stores, NavigationModel &navigation, OverlayState &overlays,
        QObject *parent = nullptr);

    int count() const { return rowCount(); }
    int unreadCount() const;
    QString unreadBadge() const;

    // Marks the notification read and, when it names a task, shows that task and closes the panel.
    Q_INVOKABLE void openNotification(const QString &id);
    Q_INVOKABLE void markAllRead();

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void unreadChanged();

private:
    int ageRole() const;

    stores::Stores &m_stores;
    NavigationModel &m_navigation;
    OverlayState &m_overlays;
    stores::NotificationListModel m_list;
};

} // namespace tw::frame
