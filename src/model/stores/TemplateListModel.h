/*
 * Declares the template list model with three inputs, store, workspace and area. All three share
 * the inputsChanged signal.
 */
#pragma once

#include "model/stores/RecordListModel.h"
#include "model/stores/TemplateStore.h"

namespace tw::stores {

// The flow templates of one workspace (`workspaceId`), narrowed to one area (`areaId`) when set,
// in store order.
class TemplateListModel : public RecordListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::TemplateStore *store READ store WRITE setStore NOTIFY inputsChanged)
    Q_PROPERTY(QString workspaceId READ workspaceId WRITE setWorkspaceId NOTIFY inputsChanged)
    Q_PROPERTY(QString areaId READ areaId WRITE setAreaId NOTIFY inputsChanged)
public:
    using RecordListModel::RecordListModel;

    TemplateStore *store() const { return m_store; }
    void setStore(TemplateStore *store);
    QString workspaceId() const { return m_workspaceId; }
    void setWorkspaceId(const QString &workspaceId);
    QString areaId() const { return m_areaId; }
    void setAreaId(const QString &areaId);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    // With no store there are no rows.
    QStringList allIds() const override { return m_store ? idsOf(m_store->templates()) : QStringList(); }
    bool accepts(const QString &id) const override;

private:
    // QPointer becomes null when the store is destroyed, so every read checks it first.
    QPointer<TemplateStore> m_store;
    QString m_workspaceId;
    QString m_areaId;
};

} // namespace tw::stores
