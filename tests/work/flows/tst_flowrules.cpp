// The flow rules that need no store, as tables: importing steps, candidate templates, run
// names and areas, upstream runs, the implicit chain, the run card's words and the faults a
// template's dependencies can have.

#include "work/flows/FlowRules.h"

#include <QtTest>

using namespace tw;
using tw::model::FlowRun;
using tw::model::FlowTemplate;
using tw::model::Project;
using tw::model::TemplateTask;

namespace {

// A step "id" at `order` waiting for `deps`.
TemplateTask step(const QString &id, int order, const QStringList &deps = {})
{
    TemplateTask t;
    t.id = id;
    // The title is the upper-cased id, so "x" becomes "X". importWiring relies on this to match
    // each copy back to the source step it came from.
    t.title = id.toUpper();
    t.order = order;
    t.dependsOn = deps;
    return t;
}

FlowTemplate flow(const QString &id, const QString &workspaceId, const QString &name = {})
{
    FlowTemplate t;
    t.id = id;
    t.workspaceId = workspaceId;
    // An empty name falls back to the id, so flow("t1", "ws-a") is named "t1".
    t.name = name.isEmpty() ? id : name;
    return t;
}

FlowRun run(const QString &id, const QString &templateId, const QString &createdAt)
{
    FlowRun r;
    r.id = id;
    r.templateId = templateId;
    // Every run belongs to the same project. upstreamRuns therefore tells runs apart only by
    // template id and createdAt.
    r.projectId = QStringLiteral("proj-1");
    r.name = id;
    // All createdAt strings in these tests share one fixed-width UTC format, so their text order
    // matches their time order.
    r.createdAt = createdAt;
    return r;
}

using Deps = QMap<QString, QStringList>; // new id -> dependsOn

} // namespace

// Each test is a QtTest data-driven pair: the _data slot adds named rows of typed columns, QtTest
// runs the matching slot once per row, and QFETCH reads that row's values. All the helpers here
// are pure functions from FlowRules, so no store or fixture is built.
class TestFlowRules : public QObject {
    Q_OBJECT
private slots:

    void importWiring_data()
    {
        QTest::addColumn<QList<TemplateTask>>("current");
        QTest::addColumn<QList<TemplateTask>>("source");
        // QMap keeps its keys sorted, so the comparison does not depend on the order in which
        // importedSteps returns its copies.
        QTest::addColumn<Deps>("expected");

        // Three steps with no explicit dependencies, so they are linked only by the implicit
        // chain.
        const QList<TemplateTask> chain { step("a", 0), step("b", 1), step("c", 2) };
        // Copy ids are built from the 7 passed to importedSteps and the copy's position, so the
        // second copy is "ttask-7-1". Its dependency on "x" is rewritten to x's new id.
        QTest::newRow("into an empty template: own dependencies, start steps get none")
            << QList<TemplateTask> {} << QList<TemplateTask> { step("x", 0), step("y", 1, { "x" }) }
            << Deps { { "ttask-7-0", {} }, { "ttask-7-1", { "ttask-7-0" } } };
        QTest::newRow("implicit chain: every current step is an end step")
            << chain << QList<TemplateTask> { step("x", 0), step("y", 1) }
            << Deps { { "ttask-7-0", { "a", "b", "c" } }, { "ttask-7-1", { "a", "b", "c" } } };
        QTest::newRow("explicit chain: only the last current step is an end step")
            << QList<TemplateTask> { step("a", 0), step("b", 1, { "a" }) }
            << QList<TemplateTask> { step("x", 0), step("y", 1, { "x" }) }
            << Deps { { "ttask-7-0", { "b" } }, { "ttask-7-1", { "ttask-7-0" } } };
        // "gone" names no source step, so it is dropped. The repeated "x" maps to "ttask-7-0" only
        // once.
        QTest::newRow("unknown dependency dropped, duplicates removed")
            << QList<TemplateTask> {}
            << QList<TemplateTask> { step("x", 0), step("y", 1, { "x", "gone", "x" }) }
            << Deps { { "ttask-7-0", {} }, { "ttask-7-1", { "ttask-7-0" } } };
        // "late" has order 5 and "early" has order 1. After sorting, early becomes ttask-7-0 and
        // waits on the lone current step "a", while late becomes ttask-7-1 and its dependency on
        // early is rewritten.
        QTest::newRow("source sorted by order before numbering")
            << QList<TemplateTask> { step("a", 0) }
            << QList<TemplateTask> { step("late", 5, { "early" }), step("early", 1) }
            << Deps { { "ttask-7-0", { "a" } }, { "ttask-7-1", { "ttask-7-0" } } };
    }
    void importWiring()
    {
        QFETCH(QList<TemplateTask>, current);
        QFETCH(QList<TemplateTask>, source);
        QFETCH(Deps, expected);
        const auto copies = flows::importedSteps(current, source, 7);
        Deps got;
        for (qsizetype i = 0; i < copies.size(); ++i) {
            got.insert(copies[i].id, copies[i].dependsOn);
            // Copies are appended after the current steps. With three current steps, the first
            // copy gets order 3 and the second gets order 4.
            QCOMPARE(copies[i].order, int(current.size() + i));
        }
        QCOMPARE(got, expected);
        // Titles follow the sorted source.
        const auto sorted = flows::sortedSteps(source);
        for (qsizetype i = 0; i < copies.size(); ++i)
            QCOMPARE(copies[i].title, sorted[i].title);
    }

    void candidates_data()
    {
        QTest::addColumn<QString>("projectWorkspace");
        QTest::addColumn<QString>("activeWorkspace");
        QTest::addColumn<QStringList>("expected");
        // Templates: t1, t2 in ws-a; t3 in ws-b.
        QTest::newRow("project's workspace") << "ws-a"
                                             << "ws-b" << QStringList { "t1", "t2" };
        // ws-c has no templates, so the choice falls back to the active workspace ws-b, which
        // holds only t3.
        QTest::newRow("project's workspace has none: active") << "ws-c"
                                                              << "ws-b" << QStringList { "t3" };
        // Neither ws-c nor ws-d holds a template, so every template is offered.
        QTest::newRow("neither has any: all") << "ws-c"
                                              << "ws-d" << QStringList { "t1", "t2", "t3" };
        QTest::newRow("personal project: active workspace") << "personal"
                                                            << "ws-b" << QStringList { "t3" };
        QTest::newRow("personal, active has none: all") << "personal"
                                                        << "ws-c" << QStringList { "t1", "t2", "t3" };
        // An empty project workspace means no project: candidates passes nullptr in that case.
        QTest::newRow("no project: active") << QString() << "ws-a" << QStringList { "t1", "t2" };
    }
    void candidates()
    {
        QFETCH(QString, projectWorkspace);
        QFETCH(QString, activeWorkspace);
        QFETCH(QStringList, expected);
        // t3 sits between t1 and t2, so the input order differs from sorted order. Sorting the
        // result below makes each row compare a set.
        const QList<FlowTemplate> all { flow("t1", "ws-a"), flow("t3", "ws-b"), flow("t2", "ws-a") };
        Project p;
        p.workspaceId = projectWorkspace;
        // The scope is derived from the same workspace string, so the two project fields agree in
        // every row.
        p.scope = model::projectScopeFor(projectWorkspace);
        QStringList got;
        for (const auto &t :
            flows::candidateTemplates(projectWorkspace.isEmpty() ? nullptr : &p, activeWorkspace, all))
            got << t.id;
        std::sort(got.begin(), got.end()); // store order is asserted through the dialog
        QCOMPARE(got, expected);
    }

    void namingAndArea_data()
    {
        QTest::addColumn<QStringList>("projectAreas"); // empty list and no project differ below
        QTest::addColumn<bool>("hasProject");
        QTest::addColumn<QString>("templateArea");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("area"); // "" for none
        QTest::addColumn<QString>("openingArea");
        // a2 is among the project's areas, so the run takes it. The project has two areas, so it
        // has no default opening area.
        QTest::newRow("template area in project") << QStringList { "a1", "a2" } << true << "a2"
                                                  << "Launch - Blog"
                                                  << "a2"
                                                  << "";
        // a9 is not a project area. With a single project area a1, both the run area and the
        // project default fall back to a1.
        QTest::newRow("template area not in project, one project area")
            << QStringList { "a1" } << true << "a9"
            << "Launch - Blog"
            << "a1"
            << "a1";
        // With no template area and two project areas there is no single choice, so both areas
        // come back empty.
        QTest::newRow("no template area, two project areas") << QStringList { "a1", "a2" } << true << ""
                                                             << "Launch - Blog"
                                                             << ""
                                                             << "";
        // Without a project, the run name is the template name alone, and the template's area a1
        // is not used.
        QTest::newRow("no project") << QStringList {} << false << "a1"
                                    << "Blog"
                                    << ""
                                    << "";
    }
    void namingAndArea()
    {
        QFETCH(QStringList, projectAreas);
        QFETCH(bool, hasProject);
        QFETCH(QString, templateArea);
        QFETCH(QString, name);
        QFETCH(QString, area);
        QFETCH(QString, openingArea);
        Project p;
        p.name = QStringLiteral("Launch");
        p.areaIds = projectAreas;
        FlowTemplate t = flow("t1", "ws", QStringLiteral("Blog"));
        // Only a non-empty column sets areaId, so the row with no template area leaves the field
        // as flow() built it.
        if (!templateArea.isEmpty())
            t.areaId = templateArea;
        const Project *project = hasProject ? &p : nullptr;
        QCOMPARE(flows::runNameFor(project, t), name);
        QCOMPARE(flows::runAreaFor(project, t).value_or(QString()), area);
        QCOMPARE(flows::projectDefaultArea(project).value_or(QString()), openingArea);
    }

    void upstreamRuns_data()
    {
        QTest::addColumn<QStringList>("upstreamTemplates");
        QTest::addColumn<QStringList>("expected");
        // up1 has three runs; r-up1-new (March) beats r-up1-mid (February) and r-up1-old
        // (January). The result follows the upstream list, up2 then up1, not date order.
        QTest::newRow("greatest createdAt wins, list order kept")
            << QStringList { "up2", "up1" } << QStringList { "r-up2", "r-up1-new" };
        QTest::newRow("template without a run is skipped")
            << QStringList { "none", "up2" } << QStringList { "r-up2" };
        // "self" is the template's own id. Its run r-self is the newest of all yet is not
        // returned.
        QTest::newRow("the template itself is ignored")
            << QStringList { "self", "up1" } << QStringList { "r-up1-new" };
        QTest::newRow("none") << QStringList {} << QStringList {};
    }
    void upstreamRuns()
    {
        QFETCH(QStringList, upstreamTemplates);
        QFETCH(QStringList, expected);
        FlowTemplate t = flow("self", "ws");
        t.flowDependsOnTemplateIds = upstreamTemplates;
        // r-up1-mid is the last up1 run in the list, so taking the first or last match per
        // template fails. Only the greatest createdAt yields r-up1-new.
        const QList<FlowRun> runs { run("r-up1-old", "up1", "2025-01-01T00:00:00.000Z"),
            run("r-up1-new", "up1", "2025-03-01T00:00:00.000Z"),
            run("r-up2", "up2", "2025-02-01T00:00:00.000Z"),
            run("r-self", "self", "2025-04-01T00:00:00.000Z"),
            run("r-up1-mid", "up1", "2025-02-01T00:00:00.000Z") };
        QCOMPARE(flows::upstreamRunIds(t, runs), expected);
    }

    void implicitChain_data()
    {
        QTest::addColumn<QList<TemplateTask>>("steps");
        QTest::addColumn<QList<QStringList>>("expected");
        // A step without explicit dependencies waits on the previous step's new id, and the first
        // step waits on nothing.
        QTest::newRow("no explicit dependencies: previous step") << QList<TemplateTask> { step("a", 0),
            step("b", 1), step("c", 2) } << QList<QStringList> { {}, { "n0" }, { "n1" } };
        // "a" is mapped to its new id n0, while "gone" matches no step and is kept as written. The
        // explicit list replaces the implicit link, so c does not wait on n1.
        QTest::newRow("explicit ones mapped, unknown kept")
            << QList<TemplateTask> { step("a", 0), step("b", 1), step("c", 2, { "a", "gone" }) }
            << QList<QStringList> { {}, { "n0" }, { "n0", "gone" } };
        // Even at index 0, explicit dependencies are kept and mapped: "b" becomes n1.
        QTest::newRow("a first step with explicit dependencies keeps them")
            << QList<TemplateTask> { step("a", 0, { "b" }), step("b", 1) }
            << QList<QStringList> { { "n1" }, { "n0" } };
    }
    void implicitChain()
    {
        QFETCH(QList<TemplateTask>, steps);
        QFETCH(QList<QStringList>, expected);
        QStringList ids;
        // New ids are "n" plus the step's index, so each expected list reads directly as step
        // positions.
        for (qsizetype i = 0; i < steps.size(); ++i)
            ids << QStringLiteral("n%1").arg(i);
        for (qsizetype i = 0; i < steps.size(); ++i)
            QCOMPARE(flows::taskDependencies(steps, i, ids), expected[i]);
    }

    void cardWords_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one") << QStringList { "Research" } << 1 << "Waiting on Research";
        QTest::newRow("two") << QStringList { "A", "B" } << 2 << "Waiting on A, B";
        // At most two names are shown and the rest are counted: five names give "A, B +3 more".
        QTest::newRow("three") << QStringList { "A", "B", "C" } << 3 << "Waiting on A, B +1 more";
        QTest::newRow("five") << QStringList { "A", "B", "C", "D", "E" } << 5 << "Waiting on A, B +3 more";
        // With no names, the count alone is shown, with "flow" made plural for more than one.
        QTest::newRow("no names, one") << QStringList {} << 1 << "Waiting on 1 flow";
        QTest::newRow("no names, three") << QStringList {} << 3 << "Waiting on 3 flows";
    }
    void cardWords()
    {
        QFETCH(QStringList, names);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QCOMPARE(flows::waitingText(names, count), expected);
    }

    void progress_data()
    {
        QTest::addColumn<int>("completed");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("percent");
        // A total of zero gives 0 rather than dividing by zero.
        QTest::newRow("no tasks") << 0 << 0 << 0;
        // 1/3 is 33.3% and comes out as 33, while 2/3 is 66.7% and comes out as 67. The result is
        // rounded to the nearest percent, not truncated.
        QTest::newRow("one of three rounds down") << 1 << 3 << 33;
        QTest::newRow("two of three rounds up") << 2 << 3 << 67;
        QTest::newRow("half") << 1 << 2 << 50;
        QTest::newRow("all") << 4 << 4 << 100;
    }
    void progress()
    {
        QFETCH(int, completed);
        QFETCH(int, total);
        QFETCH(int, percent);
        QCOMPARE(flows::progressPercent(completed, total), percent);
    }

    void problems_data()
    {
        QTest::addColumn<QList<TemplateTask>>("steps");
        QTest::addColumn<QStringList>("upstream");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("sound chain") << QList<TemplateTask> { step("a", 0), step("b", 1),
            step("c", 2, { "a" }) } << QStringList {}
                                     << QStringList {};
        // Messages number steps from 1 by their position in the list.
        QTest::newRow("self") << QList<TemplateTask> { step("a", 0, { "a" }) } << QStringList {}
                              << QStringList { "Step 1 waits for itself." };
        QTest::newRow("unknown step")
            << QList<TemplateTask> { step("a", 0), step("b", 1, { "zz" }) } << QStringList {}
            << QStringList { "Step 2 waits for a step that does not exist." };
        QTest::newRow("two steps wait for each other") << QList<TemplateTask> { step("a", 0, { "b" }),
            step("b", 1, { "a" }) } << QStringList {} << QStringList { "Steps 1, 2 wait for each other." };
        // a waits on c, while b and c follow the implicit chain (b on a, c on b). That closes the
        // loop a→c→b→a, so all three steps are reported.
        QTest::newRow("loop through the implicit chain")
            << QList<TemplateTask> { step("a", 0, { "c" }), step("b", 1), step("c", 2) } << QStringList {}
            << QStringList { "Steps 1, 2, 3 wait for each other." };
        // Only the self entry is reported. "other" is not checked against any known template here.
        QTest::newRow("upstream naming itself")
            << QList<TemplateTask> { step("a", 0) } << QStringList { "self", "other" }
            << QStringList { "This flow lists itself among the flows it waits for; that entry is ignored." };
    }
    void problems()
    {
        QFETCH(QList<TemplateTask>, steps);
        QFETCH(QStringList, upstream);
        QFETCH(QStringList, expected);
        // The template id "self" is what the upstream row names to trigger the self-entry message.
        FlowTemplate t = flow("self", "ws");
        t.tasks = steps;
        t.flowDependsOnTemplateIds = upstream;
        QCOMPARE(flows::templateProblems(t), expected);
    }

    void tags_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("tag");
        QTest::newRow("trim and lower") << "  Launch "
                                        << "launch";
        // Runs of spaces and tabs collapse into a single hyphen, after trimming and lowering: "Q3
        // \t big  push" becomes "q3-big-push".
        QTest::newRow("white-space runs") << "Q3 \t big  push"
                                          << "q3-big-push";
        // Input that is only white space yields an empty tag.
        QTest::newRow("blank") << "   "
                               << "";
    }
    void tags()
    {
        QFETCH(QString, typed);
        QFETCH(QString, tag);
        QCOMPARE(flows::normaliseTag(typed), tag);
    }
};

QTEST_GUILESS_MAIN(TestFlowRules)
#include "tst_flowrules.moc"
