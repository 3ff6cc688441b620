/*
 * A QML list model over the areas of a ProjectStore, narrowed to one workspace. Both inputs share
 * the inputsChanged notifier, and the .cpp supplies the filter, the ordering and the role reading.
 */
#pragma once

#include "model/stores/ProjectStore.h"
#include "model/stores/RecordListModel.h"

namespace tw::stores {

// The areas of one workspace (`workspaceId`), the default areas first, then in store order.
class AreaListModel : public RecordListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::ProjectStore *store READ store WRITE setStore NOTIFY inputsChanged)
    Q_PROPERTY(QString workspaceId READ workspaceId WRITE setWorkspaceId NOTIFY inputsChanged)
public:
    using RecordListModel::RecordListModel;

    ProjectStore *store() const { return m_store; }
    void setStore(ProjectStore *store);
    QString workspaceId() const { return m_workspaceId; }
    void setWorkspaceId(const QString &workspaceId);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    // Without a store the model has no candidate ids at all.
    QStringList allIds() const override { return m_store ? idsOf(m_store->areas()) : QStringList(); }
    bool accepts(const QString &id) const override;
    bool lessThan(const QString &a, const QString &b) const override;

private:
    // QPointer becomes null when the store is destroyed, which the null checks in allIds, accepts
    // and data rely on.
    QPointer<ProjectStore> m_store;
    QString m_workspaceId;
};

} // namespace tw::stores
