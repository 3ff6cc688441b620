// Statuses, priorities, area colours and the fallbacks applied to unknown values.
#include "model/records/Area.h"
#include "model/records/FlowRun.h"
#include "model/records/FlowTemplate.h"
#include "model/records/Project.h"
#include "model/records/Task.h"

#include <QTest>

using namespace tw::model;

namespace {
QStringList values(const QList<Choice> &choices)
{
    QStringList out;
    for (const Choice &c : choices)
        out << c.value;
    return out;
}
} // namespace

class tst_Vocabularies : public QObject {
    Q_OBJECT

private slots:
    void taskStatusesInBoardOrder()
    {
        QCOMPARE(values(taskStatuses()),
            QStringList({ "backlog", "pending", "in_progress", "review", "completed", "cancelled" }));
    }

    void labels_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("status backlog") << "status"
                                        << "backlog"
                                        << "Backlog";
        QTest::newRow("status in_progress") << "status"
                                            << "in_progress"
                                            << "In Progress";
        QTest::newRow("status cancelled") << "status"
                                          << "cancelled"
                                          << "Cancelled";
        QTest::newRow("status unknown keeps its value") << "status"
                                                        << "blocked"
                                                        << "blocked";
        QTest::newRow("priority low") << "priority"
                                      << "low"
                                      << "Low";
        QTest::newRow("priority urgent") << "priority"
                                         << "urgent"
                                         << "Urgent";
        QTest::newRow("priority unknown keeps its value") << "priority"
                                                          << "p1"
                                                          << "p1";
        QTest::newRow("project completed") << "project"
                                           << "completed"
                                           << "Completed";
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
        if (kind == "status")
            QCOMPARE(taskStatusLabel(value), label);
        else if (kind == "priority")
            QCOMPARE(taskPriorityLabel(value), label);
        else if (kind == "project")
            QCOMPARE(choiceLabel(projectStatuses(), value), label);
        else
            QCOMPARE(projectStatusListLabel(value), label);
    }

    void membership()
    {
        QVERIFY(isTaskStatus("review"));
        QVERIFY(!isTaskStatus("Review"));
        QVERIFY(isTaskPriority("medium"));
        QVERIFY(!isTaskPriority(""));
        QVERIFY(isFlowRunStatus("cancelled"));
        QVERIFY(!isFlowRunStatus("archived"));
        QCOMPARE(values(taskPriorities()), QStringList({ "low", "medium", "high", "urgent" }));
    }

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
        QCOMPARE(projectStatusOrActive(read), expected);
    }

    void projectPersonal_data()
    {
        QTest::addColumn<QString>("workspaceId");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<bool>("personal");
        QTest::newRow("personal workspace, default scope") << "personal"
                                                           << "workspace" << true;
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
        QCOMPARE(projectScopeFor(workspaceId) == "personal", workspaceId == "personal");
    }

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
        QTest::newRow("violet is warm brown") << "violet"
                                              << "violet"
                                              << "Warm Brown"
                                              << "#7A5A3A";
        QTest::newRow("slate") << "slate"
                               << "slate"
                               << "Slate"
                               << "#64748B";
        QTest::newRow("unknown key") << "orange"
                                     << "emerald"
                                     << "Emerald"
                                     << "#10b981";
        QTest::newRow("empty key") << ""
                                   << "emerald"
                                   << "Emerald"
                                   << "#10b981";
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
        const AreaColor &c = areaColor(key);
        QCOMPARE(c.key, expectedKey);
        QCOMPARE(c.label, label);
        QCOMPARE(c.color, color);
    }

    void areaPaletteOrderAndDefaults()
    {
        QStringList keys;
        for (const AreaColor &c : tw::model::areaColors())
            keys << c.key;
        QCOMPARE(keys, QStringList({ "emerald", "blue", "sky", "amber", "rose", "violet", "teal", "slate" }));
        QCOMPARE(Area {}.color, QString("emerald"));
        QCOMPARE(Task {}.priority, QString("medium"));
        QCOMPARE(FlowTemplate {}.name, QString("New Flow"));
    }
};

QTEST_GUILESS_MAIN(tst_Vocabularies)
#include "tst_Vocabularies.moc"
