#pragma once

#include "model/stores/Stores.h"
#include "work/tasks/ChoiceRowModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tw::tasks {

// The task page over one task: its path, description, subtasks, output and side panel (status,
// priority, area, assignee, reviewer, created, dependencies, moving a personal task to a flow).
// Every change goes through the task store, so the status engine's rules apply. QML draws.
class TaskPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY changed)
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY changed)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(bool isPersonal READ isPersonal NOTIFY changed)
    // The path line: project and run (each "" when unknown) and, for a subtask, its parent.
    Q_PROPERTY(QString projectId READ projectId NOTIFY changed)
    Q_PROPERTY(QString projectName READ projectName NOTIFY changed)
    Q_PROPERTY(QString runId READ runId NOTIFY changed)
    Q_PROPERTY(QString runName READ runName NOTIFY changed)
    Q_PROPERTY(QString parentId READ parentId NOTIFY changed)
    Q_PROPERTY(QString parentTitle READ parentTitle NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QString output READ output NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed) // as colours read it
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
    Q_PROPERTY(QString priority READ priority NOTIFY changed)
    Q_PROPERTY(QString subtaskProgress READ subtaskProgress NOTIFY changed)
    Q_PROPERTY(bool assigned READ assigned NOTIFY changed)
    Q_PROPERTY(bool assigneeIsAgent READ assigneeIsAgent NOTIFY changed)
    Q_PROPERTY(QString assigneeName READ assigneeName NOTIFY changed)
    Q_PROPERTY(QString assigneeInitials READ assigneeInitials NOTIFY changed)
    Q_PROPERTY(QString skillName READ skillName NOTIFY changed)
    Q_PROPERTY(bool requiresReview READ requiresReview NOTIFY changed)
    Q_PROPERTY(QString reviewerName READ reviewerName NOTIFY changed) // or "No reviewer set"
    Q_PROPERTY(QString createdText READ createdText NOTIFY changed)
    Q_PROPERTY(tw::tasks::ChoiceRowModel *statuses READ statuses CONSTANT)
    Q_PROPERTY(tw::tasks::ChoiceRowModel *areas READ areas CONSTANT)
    Q_PROPERTY(tw::tasks::ChoiceRowModel *dependencies READ dependencies CONSTANT)
    Q_PROPERTY(tw::tasks::ChoiceRowModel *runs READ runs CONSTANT)

public:
    explicit TaskPageModel(QObject *parent = nullptr);

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    QString taskId() const { return m_taskId; }
    void setTaskId(const QString &taskId);

    bool found() const { return task() != nullptr; }
    bool isPersonal() const;
    QString projectId() const;
    QString projectName() const;
    QString runId() const;
    QString runName() const;
    QString parentId() const;
    QString parentTitle() const;
    QString description() const;
    QString output() const;
    QString status() const;
    QString statusLabel() const;
    QString priority() const;
    QString subtaskProgress() const;
    bool assigned() const;
    bool assigneeIsAgent() const;
    QString assigneeName() const;
    QString assigneeInitials() const;
    QString skillName() const;
    bool requiresReview() const;
    QString reviewerName() const;
    QString createdText() const;
    ChoiceRowModel *statuses() { return &m_statuses; }
    ChoiceRowModel *areas() { return &m_areas; }
    ChoiceRowModel *dependencies() { return &m_dependencies; }
    ChoiceRowModel *runs() { return &m_runs; }

    // Saved only when the text differs from the task's.
    Q_INVOKABLE void setDescription(const QString &text);
    Q_INVOKABLE void setOutput(const QString &markdown);
    Q_INVOKABLE void setStatus(const QString &status);
    Q_INVOKABLE void setPriority(const QString &priority);
    // Sets the task's area, or clears it when it is already that area.
    Q_INVOKABLE void toggleArea(const QString &areaId);
    // Adds a pending subtask with the trimmed title; its id, or "" for a blank title.
    Q_INVOKABLE QString addSubtask(const QString &title);
    // Ticks a subtask (completed) or unticks it (pending), through the status engine.
    Q_INVOKABLE void toggleSubtask(const QString &subtaskId);
    // Moves a personal task into the run: it stops being personal.
    Q_INVOKABLE void moveToRun(const QString &runId);

signals:
    void changed();

private:
    const model::Task *task() const;
    const model::FlowRun *run() const;
    void follow();
    void onTaskEvent(const QString &id);
    void refresh();
    void update(const stores::TaskChanges &changes);

    QPointer<stores::Stores> m_stores;
    QString m_taskId;
    ChoiceRowModel m_statuses;
    ChoiceRowModel m_areas;
    ChoiceRowModel m_dependencies;
    ChoiceRowModel m_runs;
};

} // namespace tw::tasks
