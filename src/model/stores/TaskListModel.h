#pragma once

#include "model/stores/RecordListModel.h"
#include "model/stores/TaskStore.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tw::stores {

// A list of tasks for a page: every task of the store narrowed by the inputs that are set —
// the top-level tasks of one run (`runId`), the subtasks of one task (`parentTaskId`), the
// tasks of one assignee (`assigneeType` and `assigneeId`), personal tasks (`personalOnly`) or
// one status — sorted by `order`, or newest `updatedAt` first with `newestFirst`; ties in store
// order.
class TaskListModel : public RecordListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::TaskStore *store READ store WRITE setStore NOTIFY inputsChanged)
    Q_PROPERTY(QString runId READ runId WRITE setRunId NOTIFY inputsChanged)
    Q_PROPERTY(QString parentTaskId READ parentTaskId WRITE setParentTaskId NOTIFY inputsChanged)
    Q_PROPERTY(QString assigneeType READ assigneeType WRITE setAssigneeType NOTIFY inputsChanged)
    Q_PROPERTY(QString assigneeId READ assigneeId WRITE setAssigneeId NOTIFY inputsChanged)
    Q_PROPERTY(bool personalOnly READ personalOnly WRITE setPersonalOnly NOTIFY inputsChanged)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY inputsChanged)
    Q_PROPERTY(bool newestFirst READ newestFirst WRITE setNewestFirst NOTIFY inputsChanged)
public:
    explicit TaskListModel(QObject *parent = nullptr);

    TaskStore *store() const { return m_store; }
    void setStore(TaskStore *store);
    QString runId() const { return m_runId; }
    void setRunId(const QString &runId);
    QString parentTaskId() const { return m_parentTaskId; }
    void setParentTaskId(const QString &parentTaskId);
    QString assigneeType() const { return m_assigneeType; }
    void setAssigneeType(const QString &assigneeType);
    QString assigneeId() const { return m_assigneeId; }
    void setAssigneeId(const QString &assigneeId);
    bool personalOnly() const { return m_personalOnly; }
    void setPersonalOnly(bool personalOnly);
    QString status() const { return m_status; }
    void setStatus(const QString &status);
    bool newestFirst() const { return m_newestFirst; }
    void setNewestFirst(bool newestFirst);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QStringList allIds() const override { return m_store ? idsOf(m_store->tasks()) : QStringList(); }
    bool accepts(const QString &id) const override;
    QStringList acceptedIds() const override;
    bool lessThan(const QString &a, const QString &b) const override;

private:
    void setInput(QString &field, const QString &value);
    bool acceptsTask(const model::Task &task) const;

    QPointer<TaskStore> m_store;
    QString m_runId;
    QString m_parentTaskId;
    QString m_assigneeType;
    QString m_assigneeId;
    bool m_personalOnly = false;
    QString m_status;
    std::optional<model::TaskStatus> m_statusFilter; // m_status read as a status
    bool m_newestFirst = false;
};

} // namespace tw::stores
