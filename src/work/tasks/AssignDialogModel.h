#pragma once

#include "model/stores/Stores.h"
#include "work/tasks/ChoiceRowModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tw::tasks {

// The assign dialog in two steps: step 1 chooses a person, or an agent (which leads to step 2);
// step 2 chooses one of that agent's catalog skills. "Dispatch" assigns the task through the
// store's dispatch, which also puts it in progress. QML draws.
class AssignDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY changed)
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY changed)
    Q_PROPERTY(QString taskTitle READ taskTitle NOTIFY changed)
    Q_PROPERTY(int step READ step NOTIFY changed) // 1 or 2
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY changed) // "all", "agents", "team"
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    Q_PROPERTY(tw::tasks::ChoiceRowModel *candidates READ candidates CONSTANT)
    Q_PROPERTY(tw::tasks::ChoiceRowModel *skills READ skills CONSTANT)
    Q_PROPERTY(QString chosenAgentName READ chosenAgentName NOTIFY changed)
    Q_PROPERTY(QString chosenAgentRole READ chosenAgentRole NOTIFY changed)
    Q_PROPERTY(bool canDispatch READ canDispatch NOTIFY changed)

public:
    explicit AssignDialogModel(QObject *parent = nullptr);

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    QString taskId() const { return m_taskId; }
    void setTaskId(const QString &taskId);

    // Step 1 with the task's current assignee and skill chosen, filter "all", no search.
    Q_INVOKABLE void open();
    // Chooses row `row` of the candidates: a person is chosen and the step stays; an agent is
    // chosen, the skill cleared and step 2 shown.
    Q_INVOKABLE void chooseCandidate(int row);
    Q_INVOKABLE void chooseSkill(int row);
    // Step 2 back to step 1; the skill is cleared.
    Q_INVOKABLE void back();
    // Assigns the task as chosen; false (nothing happens) while the choice is incomplete.
    Q_INVOKABLE bool dispatch();

    QString taskTitle() const;
    int step() const { return m_step; }
    QString heading() const;
    QString filter() const { return m_filter; }
    void setFilter(const QString &filter);
    QString search() const { return m_search; }
    void setSearch(const QString &search);
    ChoiceRowModel *candidates() { return &m_candidates; }
    ChoiceRowModel *skills() { return &m_skills; }
    QString chosenAgentName() const;
    QString chosenAgentRole() const;
    bool canDispatch() const;

signals:
    void changed();

private:
    void refresh();
    const model::Agent *chosenAgent() const;

    QPointer<stores::Stores> m_stores;
    QString m_taskId;
    int m_step = 1;
    QString m_filter = QStringLiteral("all");
    QString m_search;
    std::optional<model::AssigneeKind> m_assigneeType; // null until chosen
    QString m_assigneeId;
    std::optional<QString> m_skillId;
    ChoiceRowModel m_candidates;
    ChoiceRowModel m_skills;
};

} // namespace tw::tasks
