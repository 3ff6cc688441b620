// Statuses, priorities, area colours and the fallbacks applied to unknown values.
#include "model/records/Agent.h"
#include "model/records/Area.h"
#include "model/records/FlowRun.h"
#include "model/records/FlowTemplate.h"
#include "model/records/Project.h"
#include "model/records/Task.h"
#include "model/records/Workspace.h"

#include <QTest>

using namespace tw::model;

class tst_Vocabularies : public QObject {
    Q_OBJECT

private slots:
    // taskStatuses lists all six statuses in board order. text() is the stored word and
    // taskStatusLabel is the shown form, for example "in_progress" becomes "In Progress".
    void taskStatusesInBoardOrder()
    {
        QStringList texts, labels;
        for (const TaskStatus &status : taskStatuses()) {
            texts << status.text();
            labels << taskStatusLabel(status);
        }
        QCOMPARE(
            texts, QStringList({ "backlog", "pending", "in_progress", "review", "completed", "cancelled" }));
        QCOMPARE(
            labels, QStringList({ "Backlog", "Pending", "In Progress", "Review", "Completed", "Cancelled" }));
    }

    // Priorities run from lowest to highest. Each label is the word with its first letter in upper
    // case.
    void taskPrioritiesInOrder()
    {
        QStringList texts, labels;
        for (const TaskPriority &priority : taskPriorities()) {
            texts << priority.text();
            labels << taskPriorityLabel(priority);
        }
        QCOMPARE(texts, QStringList({ "low", "medium", "high", "urgent" }));
        QCOMPARE(labels, QStringList({ "Low", "Medium", "High", "Urgent" }));
    }

    // Text read from a file or the index: known names become the value, anything else is kept
    // as written and treated as the fallback (backlog, medium) without equalling it.
    void taskVocabularyFromText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("read");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("treatedAs"); // the text of value()
        QTest::addColumn<QString>("label");

        QTest::newRow("status known") << "status"
                                      << "in_progress" << true << "in_progress"
                                      << "In Progress";
        // The unknown word reads as not known and behaves as backlog. Its label is the word
        // itself, not "Backlog".
        QTest::newRow("status unknown word") << "status"
                                             << "blocked" << false << "backlog"
                                             << "blocked";
        // Matching is case-sensitive: "Review" is not the stored word "review".
        QTest::newRow("status wrong case") << "status"
                                           << "Review" << false << "backlog"
                                           << "Review";
        // A display label is not accepted as input; only the stored word "in_progress" is.
        QTest::newRow("status label is not a value") << "status"
                                                     << "In Progress" << false << "backlog"
                                                     << "In Progress";
        // An empty string is the one case that counts as known. It becomes backlog outright and
        // takes the "Backlog" label, unlike an unknown word.
        QTest::newRow("status empty") << "status"
                                      << "" << true << "backlog"
                                      << "Backlog";
        QTest::newRow("priority known") << "priority"
                                        << "urgent" << true << "urgent"
                                        << "Urgent";
        // fromText does not accept "p1"; it stays unknown and is treated as medium.
        QTest::newRow("priority quick-add key") << "priority"
                                                << "p1" << false << "medium"
                                                << "p1";
        // Right-to-left text follows the same rule: kept unchanged as its own label, treated as
        // medium.
        QTest::newRow("priority unknown, right to left") << "priority"
                                                         << "עדיפות" << false << "medium"
                                                         << "עדיפות";
    }

    // The same five checks run for both vocabularies: knownness, fallback text, label, the text
    // written back, and equality with the rebuilt fallback.
    void taskVocabularyFromText()
    {
        QFETCH(QString, kind);
        QFETCH(QString, read);
        QFETCH(bool, known);
        QFETCH(QString, treatedAs);
        QFETCH(QString, label);
        if (kind == "status") {
            const TaskStatus status = TaskStatus::fromText(read);
            QCOMPARE(status.isKnown(), known);
            // Rebuilding from value() drops the kept word, so its text shows what the value is
            // treated as.
            QCOMPARE(TaskStatus(status.value()).text(), treatedAs);
            QCOMPARE(taskStatusLabel(status), label);
            // Written back as read, and equal to its fallback only when it was known.
            QCOMPARE(status.text(), known ? treatedAs : read);
            // An unknown value does not compare equal to its own fallback, so equality depends on
            // more than value(). For "blocked", value() is backlog, yet the status is not equal to
            // TaskStatus(Backlog).
            QCOMPARE(status == TaskStatus(status.value()), known);
        } else {
            const TaskPriority priority = TaskPriority::fromText(read);
            QCOMPARE(priority.isKnown(), known);
            QCOMPARE(TaskPriority(priority.value()).text(), treatedAs);
            QCOMPARE(taskPriorityLabel(priority), label);
            QCOMPARE(priority.text(), known ? treatedAs : read);
            QCOMPARE(priority == TaskPriority(priority.value()), known);
        }
    }

    // The same stored word can carry different labels in different places.
    void labels_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("project completed") << "project"
                                           << "completed"
                                           << "Completed";
        // The list label for "completed" is "Complete", while the general project label is
        // "Completed".
        QTest::newRow("project list completed") << "projectList"
                                                << "completed"
                                                << "Complete";
        QTest::newRow("project list archived") << "projectList"
                                               << "archived"
                                               << "Archived";
    }

    void labels()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, label);
        // The "project" rows look the raw word up in the projectStatuses choice list. The
        // "projectList" rows parse it first and then take the list label.
        if (kind == "project")
            QCOMPARE(choiceLabel(projectStatuses(), value), label);
        else
            QCOMPARE(projectStatusListLabel(ProjectStatus::fromText(value)), label);
    }

    // Every other closed vocabulary reads its own words, keeps a word it does not know as
    // written and treats it as its fallback.
    void otherVocabulariesFromText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("read");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("treatedAs");
        QTest::newRow("run cancelled") << "run"
                                       << "cancelled" << true << "cancelled";
        // Each vocabulary accepts only its own words. "archived" is valid for projects but unknown
        // for runs, so it falls back to active.
        QTest::newRow("run, a project status") << "run"
                                               << "archived" << false << "active";
        QTest::newRow("project archived") << "project"
                                          << "archived" << true << "archived";
        // In the other direction, "cancelled" is a run status, so for a project it is unknown and
        // falls back to active.
        QTest::newRow("project, a run status") << "project"
                                               << "cancelled" << false << "active";
        QTest::newRow("role viewer") << "role"
                                     << "viewer" << true << "viewer";
        // An unrecognised role falls back to viewer, the least powerful role.
        QTest::newRow("role unknown is least powerful") << "role"
                                                        << "superuser" << false << "viewer";
        QTest::newRow("agent active") << "agent"
                                      << "active" << true << "active";
        QTest::newRow("agent paused") << "agent"
                                      << "paused" << true << "paused";
        // The agent fallback is idle, which differs from the active fallback used for runs and
        // projects.
        QTest::newRow("agent unknown") << "agent"
                                       << "busy" << false << "idle";
    }

    void otherVocabulariesFromText()
    {
        QFETCH(QString, kind);
        QFETCH(QString, read);
        QFETCH(bool, known);
        QFETCH(QString, treatedAs);
        // A generic lambda, so one body checks each status type. Kept names the deduced type so
        // the fallback can be rebuilt from value().
        const auto check = [&](auto value) {
            using Kept = decltype(value);
            QCOMPARE(value.isKnown(), known);
            QCOMPARE(Kept(value.value()).text(), treatedAs);
            // text() returns the read word in every row. For known rows that word equals
            // treatedAs, so this holds both ways.
            QCOMPARE(value.text(), read);
        };
        if (kind == "run")
            check(FlowRunStatus::fromText(read));
        else if (kind == "project")
            check(ProjectStatus::fromText(read));
        else if (kind == "role")
            check(WorkspaceRole::fromText(read));
        else
            check(AgentStatus::fromText(read));
    }

    // Whether a task goes to an agent hangs on its assignee kind: only "agent" does; an unknown
    // kind is kept for the file but is nobody's agent, and an empty one is unassigned.
    void assigneeKinds_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<bool>("assigned");
        QTest::addColumn<bool>("agentTask");
        // Only the "agent" kind makes isAgentTask true.
        QTest::newRow("agent") << "agent" << true << true;
        QTest::newRow("human") << "human" << true << false;
        // "robot" still yields a value, so the task counts as assigned but not as an agent task.
        QTest::newRow("unknown kind") << "robot" << true << false;
        // An empty kind gives an empty optional, so the task is unassigned.
        QTest::newRow("empty is unassigned") << "" << false << false;
    }

    void assigneeKinds()
    {
        QFETCH(QString, read);
        QFETCH(bool, assigned);
        QFETCH(bool, agentTask);
        Task task;
        // assigneeKindFromText returns an optional; has_value() is what "assigned" measures.
        task.assigneeType = assigneeKindFromText(read);
        QCOMPARE(task.assigneeType.has_value(), assigned);
        QCOMPARE(task.isAgentTask(), agentTask);
        // The round trip gives back the read text in each row. For the empty row, value_or turns
        // the absent text into "".
        QCOMPARE(assigneeKindText(task.assigneeType).value_or(QString()), read);
    }

    // Unlike fromText, projectStatusOrActive does not keep an unknown word. Its text() is "active"
    // for unknown, wrong-case and empty input alike.
    void projectStatusFallback_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("expected");
        QTest::newRow("active") << "active"
                                << "active";
        QTest::newRow("paused") << "paused"
                                << "paused";
        QTest::newRow("completed") << "completed"
                                   << "completed";
        QTest::newRow("archived") << "archived"
                                  << "archived";
        QTest::newRow("unknown word") << "done"
                                      << "active";
        // Matching is case-sensitive, so "Paused" falls back to active.
        QTest::newRow("wrong case") << "Paused"
                                    << "active";
        QTest::newRow("empty") << ""
                               << "active";
        QTest::newRow("a flow-run status") << "cancelled"
                                           << "active";
    }

    void projectStatusFallback()
    {
        QFETCH(QString, read);
        QFETCH(QString, expected);
        QCOMPARE(projectStatusOrActive(read).text(), expected);
    }

    // A project is personal when its workspace id is "personal" or its scope is "personal". The
    // scope alone can make a team-workspace project personal.
    void projectPersonal_data()
    {
        QTest::addColumn<QString>("workspaceId");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<bool>("personal");
        QTest::newRow("personal workspace, default scope") << "personal"
                                                           << "workspace" << true;
        // An empty scope in the personal workspace is still personal, because the workspace id
        // decides it.
        QTest::newRow("personal workspace, empty scope") << "personal"
                                                         << "" << true;
        QTest::newRow("team workspace") << "ws-1"
                                        << "workspace" << false;
        QTest::newRow("personal scope") << "ws-1"
                                        << "personal" << true;
    }

    void projectPersonal()
    {
        QFETCH(QString, workspaceId);
        QFETCH(QString, scope);
        QFETCH(bool, personal);
        Project p;
        p.workspaceId = workspaceId;
        p.scope = scope;
        QCOMPARE(p.isPersonal(), personal);
        // projectScopeFor gives "personal" exactly when the workspace id is "personal".
        QCOMPARE(projectScopeFor(workspaceId) == "personal", workspaceId == "personal");
    }

    // Each row gives a key and the key, label and colour string expected back. Unknown, empty or
    // wrong-case keys resolve to the emerald entry.
    void areaColors_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expectedKey");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("color");
        QTest::newRow("emerald") << "emerald"
                                 << "emerald"
                                 << "Emerald"
                                 << "#10b981";
        QTest::newRow("sky") << "sky"
                             << "sky"
                             << "Sky"
                             << "#0284C7";
        // The violet key keeps its key, but its label is "Warm Brown" rather than the key name.
        QTest::newRow("violet is warm brown") << "violet"
                                              << "violet"
                                              << "Warm Brown"
                                              << "#7A5A3A";
        QTest::newRow("slate") << "slate"
                               << "slate"
                               << "Slate"
                               << "#64748B";
        // "orange" is not in the palette, so it resolves to the emerald entry.
        QTest::newRow("unknown key") << "orange"
                                     << "emerald"
                                     << "Emerald"
                                     << "#10b981";
        QTest::newRow("empty key") << ""
                                   << "emerald"
                                   << "Emerald"
                                   << "#10b981";
        // Keys are case-sensitive: "Blue" does not match "blue".
        QTest::newRow("wrong case") << "Blue"
                                    << "emerald"
                                    << "Emerald"
                                    << "#10b981";
    }

    void areaColors()
    {
        QFETCH(QString, key);
        QFETCH(QString, expectedKey);
        QFETCH(QString, label);
        QFETCH(QString, color);
        // areaColor returns a reference to a palette entry. The colour is compared as the exact
        // string, including its letter case.
        const AreaColor &c = areaColor(key);
        QCOMPARE(c.key, expectedKey);
        QCOMPARE(c.label, label);
        QCOMPARE(c.color, color);
    }

    // The palette holds eight entries in this order. The default records start from emerald,
    // medium, backlog and "New Flow".
    void areaPaletteOrderAndDefaults()
    {
        QStringList keys;
        for (const AreaColor &c : tw::model::areaColors())
            keys << c.key;
        QCOMPARE(keys, QStringList({ "emerald", "blue", "sky", "amber", "rose", "violet", "teal", "slate" }));
        QCOMPARE(Area {}.color, QString("emerald"));
        QCOMPARE(Task {}.priority, TaskPriority(TaskPriority::Medium));
        QCOMPARE(Task {}.status, TaskStatus(TaskStatus::Backlog));
        QCOMPARE(FlowTemplate {}.name, QString("New Flow"));
    }
};

QTEST_GUILESS_MAIN(tst_Vocabularies)
#include "tst_Vocabularies.moc"
