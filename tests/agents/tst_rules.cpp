// The rules of the agent catalog and the teammate pages, as tables: where an agent sits in the
// org chart and in which colours, initials, task counts, invite expiry texts, readiness and the
// status a waiting agent task is released to.
#include "StoreFixture.h"

#include "agents/catalog/AgentAssignee.h"
#include "agents/catalog/OrgChart.h"
#include "agents/catalog/TeammateTexts.h"
#include "model/records/Workspace.h"
#include "model/stores/StatusEngine.h"

#include <QDateTime>
#include <QtTest>

using namespace tw;
using namespace tw::agents;

namespace {

// The slug fills id (prefixed "id-"), slug and name. The colour key defaults to "blue" unless a
// row passes its own.
model::CatalogAgent agent(const QString &slug, const QString &role, const QString &area,
    const QString &color = QStringLiteral("blue"))
{
    model::CatalogAgent a;
    a.id = "id-" + slug;
    a.slug = slug;
    a.name = slug;
    a.role = role;
    a.areaName = area;
    a.areaColor = color;
    return a;
}

// "Marketing/Strategy=a" for every occupied cell, in column then row order.
QStringList cellsOf(const OrgChart &chart, const QList<model::CatalogAgent> &catalog)
{
    QStringList cells;
    // For each level, column.cells holds an index into the catalog, or a negative value for an
    // empty cell. catalog.at is therefore valid only when the chart was made from this same list.
    for (const auto &column : chart.columns)
        for (int level = 0; level < orgLevelCount; ++level)
            if (column.cells[size_t(level)] >= 0)
                cells << QStringLiteral("%1/%2=%3")
                             .arg(column.department, orgLevelLabel(OrgLevel(level)),
                                 catalog.at(column.cells[size_t(level)]).slug);
    return cells;
}

// The type and status come as Latin-1 text and go through the model's text parsers, as they would
// from stored data. The title simply copies the id.
model::Task taskFor(const QString &id, const char *type, const QString &assignee, const char *status)
{
    model::Task t;
    t.id = id;
    t.title = id;
    t.assigneeType = model::assigneeKindFromText(QString::fromLatin1(type));
    t.assigneeId = assignee;
    t.status = model::TaskStatus::fromText(QString::fromLatin1(status));
    return t;
}

} // namespace

class tst_Rules : public QObject {
    Q_OBJECT

private slots:
    void orgChartPlacement_data()
    {
        QTest::addColumn<QList<model::CatalogAgent>>("catalog");
        QTest::addColumn<QStringList>("cells");
        using L = QList<model::CatalogAgent>;
        // The rows expect Director and Strategist both to land on the Strategy level, so b, coming
        // later, replaces a. Manager lands on Management and Analyst on Execution.
        QTest::newRow("rows from the role's last word") << L {
            agent("a", "Marketing Director", "Marketing"), agent("b", "Insights Strategist", "Marketing"),
            agent("c", "Manager", "Operations"), agent("d", "Research Analyst", "Product")
        } << QStringList { "Marketing/Strategy=b", "Operations/Management=c", "Product/Execution=d" };
        // Bookkeeper and Accountant both land on Finance's Execution cell, and the later agent is
        // the one kept.
        QTest::newRow("later agent takes the cell")
            << L { agent("first", "Bookkeeper", "Finance"), agent("second", "Accountant", "Finance") }
            << QStringList { "Finance/Execution=second" };
        // Engineering is not one of the chart's departments, so eng is dropped although its role
        // ends in Manager.
        QTest::newRow("unknown department left out")
            << L { agent("eng", "Engineering Manager", "Engineering"), agent("ux", "UX Designer", "Design") }
            << QStringList { "Design/Execution=ux" };
        // The expectation is sorted by department before comparing, so the order it is written in
        // does not matter. What this row checks is that the chart's own columns come in
        // orgDepartments order.
        QTest::newRow("columns in department order") << L {
            agent("ba", "Data Analyst", "Business Analyst"), agent("m", "Content Marketer", "Marketing")
        } << QStringList { "Marketing/Execution=m", "Business Analyst/Execution=ba" };
        // Every role here fails to match a level word: a last word of "Things", the plural
        // "Managers" and an empty role. All three are expected on the Execution level.
        QTest::newRow("last word only, exact")
            << L { agent("x", "Director of Things", "Design"), agent("y", "Managers", "Finance"),
                   agent("z", "", "Product") }
            << QStringList { "Finance/Execution=y", "Design/Execution=x", "Product/Execution=z" };
    }

    void orgChartPlacement()
    {
        QFETCH(QList<model::CatalogAgent>, catalog);
        QFETCH(QStringList, cells);
        const OrgChart chart = placeAgents(catalog);
        // The chart always has six columns, whatever the catalog holds, so empty departments keep
        // their column.
        QCOMPARE(chart.columns.size(), 6);
        QStringList got = cellsOf(chart, catalog);
        // cellsOf walks columns in order; sort the expectation the same way.
        QStringList expected = cells;
        // rank is the department's index in orgDepartments, read from the text before '/'. The
        // stable sort keeps cells of one department in their written order, so that order must
        // already follow the levels.
        const auto rank = [](const QString &cell) {
            return orgDepartments().indexOf(cell.section(QLatin1Char('/'), 0, 0));
        };
        std::stable_sort(expected.begin(), expected.end(),
            [&](const QString &a, const QString &b) { return rank(a) < rank(b); });
        QCOMPARE(got, expected);
    }

    void orgChartColours_data()
    {
        QTest::addColumn<QList<model::CatalogAgent>>("catalog");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QColor>("dot");
        using L = QList<model::CatalogAgent>;
        // The column's colour key comes from the first agent in the department: emerald, not rose.
        QTest::newRow("first agent's colour") << L { agent("a", "Bookkeeper", "Finance", "emerald"),
            agent("b", "Finance Director", "Finance", "rose") }
                                              << "Finance"
                                              << "emerald" << QColor(0x10B981);
        // With no agent in the department, the column's key is "blue".
        QTest::newRow("no agent: blue") << L {} << "Design"
                                        << "blue" << QColor(0x3B82F6);
        // An unrecognised key stays as the column's key, but orgColors draws it with the same dot
        // as the blue row.
        QTest::newRow("unknown key drawn blue")
            << L { agent("a", "UX Designer", "Design", "teal") } << "Design"
            << "teal" << QColor(0x3B82F6);
        QTest::newRow("unplaced agent still colours its column")
            << L { agent("a", "", "Product", "violet") } << "Product"
            << "violet" << QColor(0x8B5CF6);
    }

    void orgChartColours()
    {
        QFETCH(QList<model::CatalogAgent>, catalog);
        QFETCH(QString, department);
        QFETCH(QString, key);
        QFETCH(QColor, dot);
        const OrgChart chart = placeAgents(catalog);
        // A column is looked up by its department's index in orgDepartments, which relies on the
        // columns following that order.
        const auto column = chart.columns.at(orgDepartments().indexOf(department));
        QCOMPARE(column.colorKey, key);
        // Both themes must give the same dot. The tints must be translucent, with the cell tint
        // fainter than the header tint.
        for (bool dark : { false, true }) {
            const OrgColors colors = orgColors(column.colorKey, dark);
            QCOMPARE(colors.dot, dot);
            QVERIFY(
                colors.headerTint.alphaF() < 1.0 && colors.cellTint.alphaF() < colors.headerTint.alphaF());
        }
        // Only the header text is required to change between light and dark.
        QVERIFY(orgColors(key, false).headerText != orgColors(key, true).headerText);
    }

    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        // The rows expect the first letters of at most two words, upper-cased. Repeated spaces
        // count as one gap, and "mara de quinn" gives "MD".
        QTest::newRow("two words") << "Research Analyst"
                                   << "RA";
        QTest::newRow("one word") << "Ruva"
                                  << "R";
        QTest::newRow("three words: first two") << "mara de quinn"
                                                << "MD";
        QTest::newRow("extra spaces") << "  Zoe   Adler "
                                      << "ZA";
        QTest::newRow("empty") << ""
                               << "";
        // The emoji is two UTF-16 code units. The row expects both to be kept, not half of it.
        QTest::newRow("emoji kept whole") << "😀 Bot"
                                          << "😀B";
    }

    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(model::avatarInitials(name), initials);
    }

    void memberNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("shown");
        // The shown name falls back in order: the name, then the e-mail's local part, then the
        // first 8 characters of the user id ("user_0123456789" gives "user_012").
        QTest::newRow("name") << "Sam Lee"
                              << "sam@acme.test"
                              << "Sam Lee";
        QTest::newRow("e-mail local part") << ""
                                           << "robin@acme.test"
                                           << "robin";
        QTest::newRow("user id, 8 characters") << ""
                                               << ""
                                               << "user_012";
    }

    void memberNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, shown);
        QCOMPARE(model::workspaceUserName(name, email, "user_0123456789"), shown);
    }

    void expiryTexts_data()
    {
        QTest::addColumn<QString>("expiresAt"); // "" for none
        QTest::addColumn<QString>("text");
        // The same instant is passed as "now" at 828, so every row is relative to it.
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'750'000'000'000, Qt::UTC);
        const auto in = [&](qint64 ms) { return now.addMSecs(ms).toString(Qt::ISODateWithMs); };
        constexpr qint64 hour = 3'600'000;
        QTest::newRow("never") << ""
                               << "Never expires";
        // 36 hours reads as 2 days, which the rows show is rounded up. A minute left or exactly 24
        // hours both read as tomorrow.
        QTest::newRow("36 hours: 2 days") << in(36 * hour) << "Expires in 2 days";
        QTest::newRow("an hour ago") << in(-hour) << "Expired";
        // Zero time left already counts as expired.
        QTest::newRow("now") << in(0) << "Expired";
        QTest::newRow("a minute left: tomorrow") << in(60'000) << "Expires tomorrow";
        QTest::newRow("exactly a day") << in(24 * hour) << "Expires tomorrow";
        QTest::newRow("seven days") << in(7 * 24 * hour) << "Expires in 7 days";
        QTest::newRow("unreadable") << "soon"
                                    << "";
    }

    void expiryTexts()
    {
        QFETCH(QString, expiresAt);
        QFETCH(QString, text);
        // An empty data cell stands for an invite with no expiry date.
        const auto expiry = expiresAt.isEmpty() ? std::nullopt : std::optional(expiresAt);
        QCOMPARE(inviteExpiryText(expiry, 1'750'000'000'000), text);
    }

    void taskCounts_data()
    {
        QTest::addColumn<QStringList>("statuses"); // of tasks assigned to agent "nova"
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("groups"); // in progress, review, waiting, completed
        // The text is "N in progress" when any task is in progress, and otherwise the total as "N
        // tasks", with no singular form ("1 tasks").
        QTest::newRow("none") << QStringList {} << "No tasks" << QList<int> { 0, 0, 0, 0 };
        QTest::newRow("in progress wins") << QStringList { "in_progress", "pending", "in_progress" }
                                          << "2 in progress" << QList<int> { 2, 0, 1, 0 };
        // Backlog counts as waiting and cancelled falls in no group, yet all four count in the "4
        // tasks" total.
        QTest::newRow("others counted") << QStringList { "backlog", "review", "completed", "cancelled" }
                                        << "4 tasks" << QList<int> { 0, 1, 1, 1 };
        QTest::newRow("one") << QStringList { "pending" } << "1 tasks" << QList<int> { 0, 0, 1, 0 };
    }

    void taskCounts()
    {
        QFETCH(QStringList, statuses);
        QFETCH(QString, text);
        QFETCH(QList<int>, groups);
        QList<model::Task> tasks;
        for (const QString &status : statuses)
            tasks << taskFor("t" + QString::number(tasks.size()), "agent", "nova", qPrintable(status));
        // Same id, other kind; other agent: never counted.
        tasks << taskFor("human", "human", "nova", "in_progress")
              << taskFor("other", "agent", "sol", "in_progress");
        const AssignedCounts counts = countAssigned(tasks, TeammateKind::Agent, "nova");
        QCOMPARE(taskCountText(counts), text);
        QCOMPARE((QList<int> { counts.inProgress, counts.review, counts.waiting, counts.completed }), groups);
        // Counting for the human kind finds only the "human" task, which is in progress.
        QCOMPARE(countAssigned(tasks, TeammateKind::Human, "nova").inProgress, 1);
    }

    void readinessAndRelease_data()
    {
        QTest::addColumn<QString>("assigneeType");
        QTest::addColumn<QString>("assignee");
        QTest::addColumn<QString>("skill");
        QTest::addColumn<QStringList>("inputs"); // key=value
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QString>("released");
        // The rows expect a task to be ready only when it is assigned to a known agent, its skill
        // is one that agent has, and every required input is non-blank after trimming.
        QTest::newRow("all required filled")
            << "agent"
            << "nova"
            << "blog" << QStringList { "topic=Kites" } << true << "in_progress";
        QTest::newRow("optional may stay empty")
            << "agent"
            << "nova"
            << "blog" << QStringList { "topic=Kites", "tone=" } << true << "in_progress";
        // A value of spaces only counts as blank for a required input.
        QTest::newRow("required blank") << "agent"
                                        << "nova"
                                        << "blog" << QStringList { "topic=   " } << false << "pending";
        QTest::newRow("no inputs at all") << "agent"
                                          << "nova"
                                          << "blog" << QStringList {} << false << "pending";
        QTest::newRow("skill without required inputs") << "agent"
                                                       << "nova"
                                                       << "notes" << QStringList {} << true << "in_progress";
        QTest::newRow("unknown skill") << "agent"
                                       << "nova"
                                       << "poems" << QStringList { "topic=x" } << false << "pending";
        QTest::newRow("unknown agent") << "agent"
                                       << "ghost"
                                       << "blog" << QStringList { "topic=x" } << false << "pending";
        QTest::newRow("no skill") << "agent"
                                  << "nova"
                                  << "" << QStringList {} << false << "pending";
        QTest::newRow("person") << "human"
                                << "u-1"
                                << "" << QStringList {} << false << "pending";
        QTest::newRow("unassigned") << ""
                                    << ""
                                    << "" << QStringList {} << false << "pending";
    }

    void readinessAndRelease()
    {
        QFETCH(QString, assigneeType);
        QFETCH(QString, assignee);
        QFETCH(QString, skill);
        QFETCH(QStringList, inputs);
        QFETCH(bool, ready);
        QFETCH(QString, released);
        // The fixture's stores give agentTaskReady and releaseStatus the agent catalog to look
        // skills up in.
        test::StoreFixture f(false);
        model::CatalogAgent nova = agent("nova", "Content Writer", "Marketing");
        // The blog skill has a required topic and an optional tone. The notes skill has only an
        // optional input, so it is ready with no inputs at all.
        nova.skills
            = { { "blog", "Blog post", "",
                    { { "topic", "Topic", true, "text", {} }, { "tone", "Tone", false, "text", {} } }, {} },
                  { "notes", "Notes", "", { { "extra", "Extra", false, "textarea", {} } }, {} } };
        f.stores->agents().setPublicAgents({ nova });
        model::Task t;
        t.id = "task-1";
        // Empty data cells leave the task's own defaults in place, which is how the unassigned,
        // person and no-skill rows are built.
        if (!assigneeType.isEmpty())
            t.assigneeType = model::AssigneeKind::fromText(assigneeType);
        if (!assignee.isEmpty())
            t.assigneeId = assignee;
        if (!skill.isEmpty())
            t.skillId = skill;
        if (!inputs.isEmpty()) {
            model::InputValues values;
            for (const QString &pair : inputs)
                values.set(pair.section('=', 0, 0), pair.section('=', 1));
            t.inputs = values;
        }
        QCOMPARE(agentTaskReady(t, f.stores->agents()), ready);
        // Across every row, releaseStatus gives in_progress exactly when the task is ready, and
        // pending otherwise.
        QCOMPARE(stores::engine::releaseStatus(t, f.stores->agents()).text(), released);
    }

    void teammateNames_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("listName");
        QTest::addColumn<QString>("pageName");
        QTest::newRow("both parts") << "Robin"
                                    << "Vale"
                                    << "Robin Vale"
                                    << "Robin Vale (you)"
                                    << "Robin";
        // Spaces around the first name are trimmed before the names are joined.
        QTest::newRow("first only") << " Robin "
                                    << ""
                                    << "Robin"
                                    << "Robin (you)"
                                    << "Robin";
        QTest::newRow("last only") << ""
                                   << "Vale"
                                   << "Vale"
                                   << "Vale (you)"
                                   << "Vale";
        // With no first or last name, both the list name and the page name fall back to the entry
        // name passed in.
        QTest::newRow("neither: entry name") << ""
                                             << ""
                                             << ""
                                             << "robin (you)"
                                             << "robin";
    }

    void teammateNames()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, full);
        QFETCH(QString, listName);
        QFETCH(QString, pageName);
        // The list name is the full name with " (you)". The page name prefers the first name, then
        // the full name, then the entry name.
        QCOMPARE(currentUserListName(first, last, "robin"), listName);
        QCOMPARE(currentUserPageName(first, full, "robin"), pageName);
    }

    // The status badge: green when idle, blue when active, outlined (no fill) when paused or when
    // the status is a word this version does not know, which is shown as written.
    void agentStatusBadges_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("lightText");
        QTest::addColumn<bool>("filled");
        QTest::newRow("idle") << "idle"
                              << "Idle" << QColor(0x047857) << true;
        QTest::newRow("active") << "active"
                                << "Active" << QColor(0x1D4ED8) << true;
        QTest::newRow("paused") << "paused"
                                << "Paused" << QColor(0x64748B) << false;
        QTest::newRow("unknown") << "sleeping"
                                 << "Sleeping" << QColor(0x64748B) << false;
    }

    void agentStatusBadges()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(QColor, lightText);
        QFETCH(bool, filled);
        // The status is parsed once. The label and both badges read the same value, so an unknown
        // word is still labelled, capitalised as written.
        const model::AgentStatus value = model::AgentStatus::fromText(status);
        QCOMPARE(agentStatusLabel(value), label);
        const BadgeColors light = agentStatusBadge(value, false);
        const BadgeColors dark = agentStatusBadge(value, true);
        QCOMPARE(light.text, lightText);
        QVERIFY(light.text != dark.text); // readable on both backgrounds
        // A fill alpha of zero is what makes a badge outlined. Either way the border must stay
        // visible.
        QCOMPARE(light.fill.alpha() > 0, filled);
        QCOMPARE(dark.fill.alpha() > 0, filled);
        QVERIFY(light.border.alpha() > 0);
    }

    void smallTexts()
    {
        // Only owner and admin count as manager roles; an empty role does not.
        QVERIFY(isManagerRole("owner") && isManagerRole("admin"));
        QVERIFY(!isManagerRole("member") && !isManagerRole("viewer") && !isManagerRole(""));
        // The invite row's title is the e-mail, then the name when the e-mail is empty or missing,
        // then the code.
        QCOMPARE(inviteRowTitle(QString("a@b.test"), QString("Al"), "CODE"), "a@b.test");
        QCOMPARE(inviteRowTitle(QString(""), QString("Al"), "CODE"), "Al");
        QCOMPARE(inviteRowTitle(std::nullopt, std::nullopt, "CODE"), "CODE");
    }
};

// These rules need no GUI, so the test runs without one.
QTEST_GUILESS_MAIN(tst_Rules)
#include "tst_rules.moc"
