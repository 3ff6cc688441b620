#pragma once

#include "model/stores/RecordListModel.h"
#include "model/stores/Stores.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tw::projects {

// One status column of a project's or an area's board: the top-level tasks of every run of the
// project (`projectId`), or the non-personal tasks filed under the area (`areaId`), that have
// `status`, sorted by `order`. A task moves between columns as its status changes; a run added
// to the project brings its tasks in.
class BoardTaskListModel : public stores::RecordListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY inputsChanged)
    Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY inputsChanged)
    Q_PROPERTY(QString areaId READ areaId WRITE setAreaId NOTIFY inputsChanged)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY inputsChanged)
public:
    explicit BoardTaskListModel(QObject *parent = nullptr);

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    QString projectId() const { return m_projectId; }
    void setProjectId(const QString &projectId);
    QString areaId() const { return m_areaId; }
    void setAreaId(const QString &areaId);
    QString status() const { return m_status; }
    void setStatus(const QString &status);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QStringList allIds() const override;
    bool accepts(const QString &id) const override;
    QStringList acceptedIds() const override;
    bool lessThan(const QString &a, const QString &b) const override;

private:
    bool acceptsTask(const model::Task &task) const;
    bool runInProject(const QString &runId) const;

    QPointer<stores::TaskStore> m_tasks;
    QPointer<stores::Stores> m_stores;
    QString m_projectId;
    QString m_areaId;
    QString m_status;
    std::optional<model::TaskStatus> m_statusFilter;
};

} // namespace tw::projects
