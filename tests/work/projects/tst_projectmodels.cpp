// The projects list and timeline models over real stores: what a header click does to the rows,
// the colours a row is drawn with, and the timeline's geometry on a pinned clock.
#include "StoreFixture.h"

#include "work/projects/ProjectTableModel.h"
#include "work/projects/ProjectTimelineModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace tw;
using namespace tw::test;
using namespace tw::projects;

namespace {

// 2025-06-15 10:00 local time.
qint64 pinnedNow()
{
    // Built in local time, so "today" is June 15 in every time zone the tests run in.
    return QDateTime(QDate(2025, 6, 15), QTime(10, 0)).toMSecsSinceEpoch();
}

model::Project project(const QString &id, const QString &name, const QString &status, const char *start,
    const char *due, const QStringList &areaIds = {})
{
    model::Project p;
    p.id = id;
    p.workspaceId = QStringLiteral("ws-1");
    p.name = name;
    p.status = model::ProjectStatus::fromText(status);
    // An empty literal leaves the project's date unset.
    if (*start)
        p.startDate = QString::fromLatin1(start);
    if (*due)
        p.dueDate = QString::fromLatin1(due);
    p.areaIds = areaIds;
    return p;
}

QStringList column(const QAbstractItemModel &model, const QByteArray &role)
{
    // QHash::key returns 0, the display role, for a role name that is not there.
    const int key = model.roleNames().key(role);
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values << model.data(model.index(row, 0), key).toString();
    return values;
}

struct Fixture {
    // The stores' clock is pinned to pinnedNow, so the due-date labels and the timeline's "today"
    // stay fixed.
    StoreFixture f { false, pinnedNow() };
    Fixture()
    {
        model::Workspace acme;
        acme.id = QStringLiteral("ws-1");
        acme.name = QStringLiteral("Acme");
        f.stores->workspaces().setWorkspaces({ acme });
        model::Area rose;
        rose.id = QStringLiteral("area-r");
        rose.workspaceId = QStringLiteral("ws-1");
        rose.name = QStringLiteral("Marketing");
        rose.color = QStringLiteral("rose");
        f.stores->projects().setAreas({ rose });
        f.stores->projects().setProjects({
            project("p1", "Zeta", "active", "2025-06-01", "2025-06-14", { "area-r" }),
            project("p2", "alpha", "completed", "2025-05-01", "2025-06-14"),
            project("p3", "Beta", "paused", "", "2025-06-20"),
            project("p4", "gamma", "archived", "2025-03-10", ""),
        });
        model::FlowRun run;
        run.id = QStringLiteral("run-1");
        run.projectId = QStringLiteral("p1");
        f.stores->runs().setRuns({ run });
        QList<model::Task> tasks;
        for (int i = 0; i < 4; ++i) {
            model::Task task;
            task.id = QStringLiteral("t%1").arg(i);
            task.workflowRunId = QStringLiteral("run-1");
            // One of four tasks is done, which the timeline shows as 25% complete.
            task.status = i == 0 ? model::TaskStatus::Completed : model::TaskStatus::Pending;
            tasks << task;
        }
        f.stores->tasks().setTasks(tasks);
    }
};

} // namespace

class tst_projectmodels : public QObject {
    Q_OBJECT

private slots:
    // Keeps QStandardPaths away from the user's real folders while the stores run.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void headerClicksSort()
    {
        Fixture x;
        ProjectTableModel model;
        QAbstractItemModelTester tester(&model);
        model.setStores(x.f.stores.get());
        // Rows start in ascending name order, ignoring case.
        QCOMPARE(column(model, "name"), (QStringList { "alpha", "Beta", "gamma", "Zeta" }));
        // Clicking the column already sorted flips it to descending.
        model.sortBy("name");
        QCOMPARE(column(model, "name"), (QStringList { "Zeta", "gamma", "Beta", "alpha" }));
        // A new column starts ascending, whatever the direction was before.
        model.sortBy("due");
        QCOMPARE(model.sortColumn(), "due");
        QVERIFY(!model.descending());
        // Same due date: the previous (name descending) order stands; no date last.
        QCOMPARE(column(model, "name"), (QStringList { "Zeta", "alpha", "Beta", "gamma" }));
        model.sortBy("flows");
        // The second click flips to descending, which puts Zeta, the only project with a flow,
        // first.
        model.sortBy("flows");
        QCOMPARE(column(model, "name").first(), "Zeta");
    }

    void rowTextsAndColours()
    {
        Fixture x;
        ProjectTableModel model;
        model.setAccentColor(QColor("#112233"));
        model.setMutedColor(QColor("#777777"));
        model.setStores(x.f.stores.get());
        // Rows by name: alpha (completed, due yesterday), Beta (paused, in 5 days), gamma, Zeta (active, due
        // yesterday).
        QCOMPARE(column(model, "dueLabel"), (QStringList { "Jun 14", "Jun 20", "—", "Jun 14" }));
        // Zeta is active and overdue, so it is red and bold. alpha is also past due but completed,
        // and it is drawn like Beta, which is still due. gamma has no date and is muted.
        QCOMPARE(column(model, "dueColor"), (QStringList { "#e9a23b", "#e9a23b", "#777777", "#b74848" }));
        QCOMPARE(column(model, "dueBold"), (QStringList { "false", "false", "false", "true" }));
        QCOMPARE(column(model, "statusLabel"), (QStringList { "Complete", "Paused", "Archived", "Active" }));
        // The active status uses the accent colour that was set above.
        QCOMPARE(column(model, "statusColor").last(), "#112233");
        // Zeta's area is rose, drawn as #b74848; projects without an area get the muted colour.
        QCOMPARE(column(model, "areaColor"), (QStringList { "#777777", "#777777", "#777777", "#b74848" }));
        QCOMPARE(column(model, "subtitle"), (QStringList { "0 flows", "0 flows", "0 flows", "1 flow" }));
        QCOMPARE(column(model, "flowsLabel").first(), "No flows yet");
    }

    void timeline()
    {
        Fixture x;
        ProjectTimelineModel model;
        QAbstractItemModelTester tester(&model);
        model.setStores(x.f.stores.get());
        // Rows by start date; Beta has none.
        QCOMPARE(column(model, "name"), (QStringList { "gamma", "alpha", "Zeta", "Beta" }));
        // gamma starts in March: the range opens in February (not April), and runs to January.
        QCOMPARE(model.range().start, QDate(2025, 2, 1));
        QCOMPARE(model.range().end, QDate(2026, 1, 1));
        // Four pixels per day: February 1 to June 15 is 28+31+30+31+14 = 134 days, so 536.
        QCOMPARE(model.todayX(), int(QDate(2025, 2, 1).daysTo(QDate(2025, 6, 15))) * 4);
        QCOMPARE(model.initialScrollX(), model.todayX() - 180);
        // February 1, 2025 to January 1, 2026 is 365 − 31 = 334 days.
        QCOMPARE(model.contentWidth(), 334 * 4);
        // A bar needs both a start and a due date; gamma has no due date and Beta has no start.
        QCOMPARE(column(model, "hasBar"), (QStringList { "false", "true", "true", "false" }));
        // Zeta: 1 of 4 tasks done, overdue and active, so its body is fainter.
        const QModelIndex zeta = model.index(2, 0);
        // February 1 to June 1 is 120 days, so 480 plus a 2 px inset. The 13 days to June 14 give
        // 52 minus 4 px of insets, so 48, and 25% of 48 is 12.
        QCOMPARE(model.data(zeta, ProjectTimelineModel::BarXRole).toInt(), 120 * 4 + 2);
        QCOMPARE(model.data(zeta, ProjectTimelineModel::BarWidthRole).toInt(), 13 * 4 - 4);
        QCOMPARE(model.data(zeta, ProjectTimelineModel::DoneWidthRole).toInt(), 12);
        QCOMPARE(
            qRound(model.data(zeta, ProjectTimelineModel::BarFillColorRole).value<QColor>().alphaF() * 100),
            10);
        QCOMPARE(model.data(zeta, ProjectTimelineModel::ToolTipRole).toString(),
            "Zeta\n2025-06-01 → 2025-06-14\n25% complete");
        // Eleven months, February through December, fill the range before January 1.
        QCOMPARE(model.months()->rowCount(), 11);
    }

    // A change in the stores reaches the rows on the next turn of the event loop, once.
    void followsTheStores()
    {
        Fixture x;
        ProjectTableModel model;
        model.setStores(x.f.stores.get());
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // Two changes in a row are merged into one reset; QTRY_COMPARE spins the event loop until
        // it arrives.
        x.f.stores->projects().addProject(project("p5", "Delta", "active", "", ""));
        x.f.stores->projects().addProject(project("p6", "Epsilon", "active", "", ""));
        QTRY_COMPARE(model.count(), 6);
        QCOMPARE(resets.size(), 1);
    }
};

QTEST_MAIN(tst_projectmodels)
#include "tst_projectmodels.moc"
