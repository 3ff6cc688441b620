/*
 * Declares the QML project list model, whose four inputs share the single inputsChanged notifier,
 * so changing any one refreshes bindings to all of them.
 */
#pragma once

#include "model/stores/ProjectStore.h"
#include "model/stores/RecordListModel.h"

namespace tw::stores {

// The projects of one workspace (`workspaceId`, "personal" for personal ones), narrowed to one
// area (`areaId`) and/or one status when those are set, in store order.
class ProjectListModel : public RecordListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::ProjectStore *store READ store WRITE setStore NOTIFY inputsChanged)
    Q_PROPERTY(QString workspaceId READ workspaceId WRITE setWorkspaceId NOTIFY inputsChanged)
    Q_PROPERTY(QString areaId READ areaId WRITE setAreaId NOTIFY inputsChanged)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY inputsChanged)
public:
    using RecordListModel::RecordListModel;

    ProjectStore *store() const { return m_store; }
    void setStore(ProjectStore *store);
    QString workspaceId() const { return m_workspaceId; }
    void setWorkspaceId(const QString &workspaceId);
    QString areaId() const { return m_areaId; }
    void setAreaId(const QString &areaId);
    QString status() const { return m_status; }
    void setStatus(const QString &status);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    // No store gives no rows. Since lessThan is not overridden, the rows stay in store order.
    QStringList allIds() const override { return m_store ? idsOf(m_store->projects()) : QStringList(); }
    bool accepts(const QString &id) const override;

private:
    // A QPointer reads as null once the store is destroyed, and allIds(), accepts() and data()
    // each check for that.
    QPointer<ProjectStore> m_store;
    // Empty means no workspace filter, as it does for the area and status fields below.
    QString m_workspaceId;
    QString m_areaId;
    QString m_status;
};

} // namespace tw::stores
