/*
 * Declares the QML run list model: three properties that share the one inputsChanged signal, plus
 * the overrides that RecordListModel calls to list the ids, filter them and read the rows.
 */
#pragma once

#include "model/stores/RecordListModel.h"
#include "model/stores/RunStore.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tw::stores {

// The flow runs of one project (`projectId`) and/or one template (`templateId`), in store order.
class RunListModel : public RecordListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::RunStore *store READ store WRITE setStore NOTIFY inputsChanged)
    Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY inputsChanged)
    Q_PROPERTY(QString templateId READ templateId WRITE setTemplateId NOTIFY inputsChanged)
public:
    explicit RunListModel(QObject *parent = nullptr);

    RunStore *store() const { return m_store; }
    void setStore(RunStore *store);
    QString projectId() const { return m_projectId; }
    void setProjectId(const QString &projectId);
    QString templateId() const { return m_templateId; }
    void setTemplateId(const QString &templateId);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    // Every run id in store order, or an empty list while no store is followed.
    QStringList allIds() const override { return m_store ? idsOf(m_store->runs()) : QStringList(); }
    bool accepts(const QString &id) const override;

private:
    // A QPointer, so it reads null once the store is destroyed. Every use checks for that.
    QPointer<RunStore> m_store;
    // Empty means no project filter.
    QString m_projectId;
    // Empty means no template filter.
    QString m_templateId;
};

} // namespace tw::stores
