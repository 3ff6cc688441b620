#pragma once

#include "model/stores/NotificationStore.h"
#include "model/stores/RecordListModel.h"

namespace tw::stores {

// Every notification of the store, newest first, as the store holds them.
class NotificationListModel : public RecordListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::NotificationStore *store READ store WRITE setStore NOTIFY inputsChanged)
public:
    using RecordListModel::RecordListModel;

    NotificationStore *store() const { return m_store; }
    void setStore(NotificationStore *store);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QStringList allIds() const override { return m_store ? idsOf(m_store->notifications()) : QStringList(); }
    bool accepts(const QString &id) const override;
    // The store's own order: a new notification goes first there, so it must here too.
    bool lessThan(const QString &a, const QString &b) const override;

private:
    int storePosition(const QString &id) const;

    QPointer<NotificationStore> m_store;
};

} // namespace tw::stores
