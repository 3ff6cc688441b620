#pragma once

#include "model/stores/RecordChanges.h"
#include "model/stores/Stores.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tw::tasks {

// One task as its card and its compact row show it: the texts of the card's meta line and
// footer, its quick status buttons, and where the task lives. Follows the task, its subtasks
// and the names it shows. Status changes go through the store's status engine.
class TaskCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY inputsChanged)
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY inputsChanged)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QStringList tags READ tags NOTIFY changed)
    // The status and priority as the colours read them (an unknown text reads as its fallback)
    // and as the labels show them (an unknown text shows itself).
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
    Q_PROPERTY(QString priority READ priority NOTIFY changed)
    Q_PROPERTY(QString priorityLabel READ priorityLabel NOTIFY changed)
    Q_PROPERTY(QString subtaskProgress READ subtaskProgress NOTIFY changed) // "2/5", "" for none
    Q_PROPERTY(QString dueText READ dueText NOTIFY changed) // "Mar 5, 2025", "" for none
    Q_PROPERTY(QString reviewText READ reviewText NOTIFY changed) // reviewer or "Needs review"; ""
    Q_PROPERTY(bool assigned READ assigned NOTIFY changed) // a known assignee
    Q_PROPERTY(bool assigneeIsAgent READ assigneeIsAgent NOTIFY changed)
    Q_PROPERTY(QString assigneeName READ assigneeName NOTIFY changed)
    Q_PROPERTY(QString assigneeInitials READ assigneeInitials NOTIFY changed)
    Q_PROPERTY(QString backLabel READ backLabel NOTIFY changed) // "" when there is no back button
    Q_PROPERTY(QString backStatus READ backStatus NOTIFY changed)
    Q_PROPERTY(QString forwardLabel READ forwardLabel NOTIFY changed) // "" when none
    Q_PROPERTY(QString forwardStatus READ forwardStatus NOTIFY changed)
    Q_PROPERTY(bool dispatchShown READ dispatchShown NOTIFY changed)
    Q_PROPERTY(QString place READ place NOTIFY changed) // "Personal" or "Project / Run"
    Q_PROPERTY(QString fromText READ fromText NOTIFY changed) // "from {assignee}", "" when unknown

public:
    explicit TaskCardModel(QObject *parent = nullptr);

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    QString taskId() const { return m_taskId; }
    void setTaskId(const QString &taskId);

    bool found() const { return task() != nullptr; }
    QString title() const;
    QString description() const;
    QStringList tags() const;
    QString status() const;
    QString statusLabel() const;
    QString priority() const;
    QString priorityLabel() const;
    QString subtaskProgress() const;
    QString dueText() const;
    QString reviewText() const;
    bool assigned() const;
    bool assigneeIsAgent() const;
    QString assigneeName() const;
    QString assigneeInitials() const;
    QString backLabel() const;
    QString backStatus() const;
    QString forwardLabel() const;
    QString forwardStatus() const;
    bool dispatchShown() const;
    QString place() const;
    QString fromText() const;

    // Moves the task to `status` through the status engine (a task that needs review stops
    // at "review" on its way to "completed").
    Q_INVOKABLE void changeStatus(const QString &status);

signals:
    void inputsChanged();
    void changed();

private:
    const model::Task *task() const;
    void follow();
    void onTaskEvent(const QString &id);

    QPointer<stores::Stores> m_stores;
    QString m_taskId;
};

} // namespace tw::tasks
