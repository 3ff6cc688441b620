// Every field of a fully populated record survives each path it travels: JSON, the index, and
// the list model's roles. A field added to a record but forgotten on one path fails here.
#include "StoreFixture.h"

#include "model/records/RecordJson.h"
#include "model/stores/AreaListModel.h"
#include "model/stores/ProjectListModel.h"
#include "model/stores/RunListModel.h"
#include "model/stores/TaskListModel.h"
#include "model/stores/TemplateListModel.h"
#include "vault/AreaRepository.h"
#include "vault/ProjectRepository.h"
#include "vault/RunRepository.h"
#include "vault/TaskRepository.h"
#include "vault/TemplateRepository.h"

#include <QtTest>

using namespace tw;
using namespace tw::test;
namespace json = tw::model::json;

namespace {

// Both records share these two timestamps. They differ from each other, so a path that swapped
// createdAt and updatedAt, or dropped either one, fails the comparison.
const QString kCreated = QStringLiteral("2026-01-02T03:04:05.678Z");
const QString kUpdated = QStringLiteral("2026-01-03T04:05:06.789Z");

// Every field away from its default.
model::Task fullTask()
{
    // Optional members such as parentTaskId and serverTaskId are filled in too. Each round trip
    // therefore has to carry a present value, not just an empty one.
    model::Task t;
    t.id = "task-1";
    t.workflowRunId = "run-1";
    t.parentTaskId = "task-0";
    t.isPersonal = true;
    t.title = "Write the brief";
    t.description = "Two **pages**";
    t.status = model::TaskStatus::Review;
    t.priority = model::TaskPriority::Urgent;
    t.order = 3;
    t.dependsOn = { "task-a", "task-b" };
    t.assigneeType = model::AssigneeKind::Agent;
    t.assigneeId = "writer";
    t.skillId = "brief";
    // Two inputs and one context file give the maps and lists more than one entry, so an ordering
    // or truncation problem on a path would show.
    t.inputs = model::InputValues { { "topic", "Launch" }, { "audience", "Press" } };
    t.contextFiles
        = QList<model::ContextFile> { model::makeContextFile("Business Context/co.md", "We sell") };
    t.requiresReview = true;
    t.reviewerId = "u-1";
    t.tags = { "q3", "press" };
    t.areaId = "area-1";
    t.dueDate = "2026-02-01";
    t.output = "Done.";
    t.filePath = "/vault/acme/Tasks/task-1-write-the-brief.md";
    t.serverTaskId = "srv-9";
    t.createdAt = kCreated;
    t.updatedAt = kUpdated;
    return t;
}

model::FlowRun fullRun()
{
    model::FlowRun r;
    r.id = "run-1";
    r.templateId = "tmpl-1";
    r.projectId = "proj-1";
    r.name = "Sprint 3";
    r.status = model::FlowRunStatus::Paused;
    r.taskIds = { "task-1", "task-2" };
    r.dependsOnRunIds = { "run-0" };
    r.areaId = "area-1";
    r.createdAt = kCreated;
    r.updatedAt = kUpdated;
    return r;
}

model::Project fullProject()
{
    model::Project p;
    p.id = "proj-1";
    p.workspaceId = "ws-1";
    p.scope = "workspace";
    p.areaIds = { "area-1", "area-2" };
    p.name = "Launch";
    p.description = "The spring launch";
    p.goal = "Ship";
    p.owner = "Ada";
    p.startDate = "2026-01-05";
    p.dueDate = "2026-03-01";
    p.status = model::ProjectStatus::Paused;
    p.createdAt = kCreated;
    p.updatedAt = kUpdated;
    return p;
}

model::Area fullArea()
{
    model::Area a;
    a.id = "area-1";
    a.workspaceId = "ws-1";
    a.name = "Marketing";
    a.description = "Getting the word out";
    a.color = "violet";
    a.memberIds = { "u-1", "u-2" };
    a.isDefault = true;
    return a;
}

model::FlowTemplate fullTemplate()
{
    // The template step fills the agent, skill and human fields together, although a real step
    // would use one assignee kind. Every field then has a non-default value to lose.
    model::TemplateTask step;
    step.id = "ttask-1";
    step.title = "Draft";
    step.description = "A first draft";
    step.order = 2;
    step.dependsOn = { "ttask-0" };
    step.assigneeType = model::AssigneeKind::Agent;
    step.agentId = "writer";
    step.skillId = "brief";
    step.humanId = "u-3";
    step.requiresReview = true;
    step.reviewerId = "u-1";
    step.areaId = "area-2";
    model::FlowTemplate f;
    f.id = "tmpl-1";
    f.workspaceId = "ws-1";
    f.areaId = "area-1";
    f.name = "Launch Plan";
    f.description = "From idea to press";
    f.tags = { "launch" };
    f.tasks = { step };
    f.flowDependsOnTemplateIds = { "tmpl-0" };
    f.createdAt = kCreated;
    f.updatedAt = kUpdated;
    return f;
}

// A role's value as the record's JSON would hold it.
json::Json asJson(const QVariant &value)
{
    // Bool, int and string-list roles become the matching JSON types. Any other role value is
    // compared as its QVariant::toString text, so a role whose type cannot convert to text shows
    // as an empty string and fails the comparison.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
        return value.toInt();
    case QMetaType::QStringList:
        return json::fromStringList(value.toStringList());
    default:
        return value.toString().toStdString();
    }
}

// Every role of the model's first row that names a field of the record's JSON reads that field.
// `renamed` maps a role to the field it shows under another name; a role named like that field
// shows something derived from it and is left out.
template <typename Record>
void checkRoles(
    const QAbstractItemModel &model, const Record &record, const QHash<QByteArray, QByteArray> &renamed = {})
{
    // Exactly one row is required, so index(0, 0) below is the record under test.
    QCOMPARE(model.rowCount(), 1);
    // The expected values come from json::from, so each role is checked against what the JSON path
    // writes for the same record.
    const json::Json expected = json::from(record);
    int compared = 0;
    const auto names = model.roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        // The lookup key is the renamed JSON field if the role has one, otherwise the role's own
        // name. For example, the area model's "colorKey" role is compared with the JSON "color"
        // field.
        const std::string key = renamed.value(it.value(), it.value()).toStdString();
        // A role is skipped when the JSON has no such key, or when its name is the target of a
        // rename but it is not renamed itself. In the area case, the "color" role is skipped even
        // though the JSON holds "color".
        if (!expected.contains(key)
            || (!renamed.contains(it.value()) && renamed.values().contains(it.value())))
            continue; // a derived role ("hasOutput", counts)
        // Both sides are compared as dumped JSON text, so an int role holding 3 and a JSON string
        // "3" count as different.
        const std::string shown = asJson(model.data(model.index(0, 0), it.key())).dump();
        QVERIFY2(shown == expected[key].dump(), (key + ": " + shown + " != " + expected[key].dump()).c_str());
        ++compared;
    }
    // Requiring more than one comparison stops the check from passing when almost no role name
    // matches a JSON key.
    QVERIFY(compared > 1);
}

// A load that fails or returns anything but one row stops the whole test binary through qFatal.
// The first element is read only after that check.
template <typename T> T loaded(QFuture<host::Result<QList<T>>> future)
{
    const auto result = await(future);
    if (!result || result.value().size() != 1)
        qFatal("load failed: %s", qPrintable(result ? QStringLiteral("not one row") : result.error()));
    return result.value().first();
}

} // namespace

class TestRecordPaths : public QObject {
    Q_OBJECT

private slots:
    void task()
    {
        const model::Task t = fullTask();
        // The JSON path goes first: record to JSON and back must equal the original, which relies
        // on the record's equality covering its fields.
        QCOMPARE(json::toTask(json::from(t)), t);

        StoreFixture f;
        vault::TaskRepository repository(*f.session.index());
        QVERIFY(await(repository.upsert(t)).ok());
        // The expected copy differs from the written task only in serverTaskId, so any other field
        // the index drops or alters fails the comparison.
        model::Task indexed = t;
        indexed.serverTaskId.reset(); // the remote task is held in memory only
        QCOMPARE(loaded(repository.loadAll()), indexed);

        f.stores->tasks().setTasks({ t });
        stores::TaskListModel model;
        model.setStore(&f.stores->tasks());
        // Filtering the list model by the task's own parent id leaves that task as the single row
        // checkRoles expects.
        model.setParentTaskId(*t.parentTaskId);
        checkRoles(model, t);
    }

    void run()
    {
        const model::FlowRun r = fullRun();
        QCOMPARE(json::toFlowRun(json::from(r)), r);

        StoreFixture f;
        vault::RunRepository repository(*f.session.index());
        QVERIFY(await(repository.upsert(r)).ok());
        QCOMPARE(loaded(repository.loadAll()), r);

        f.stores->runs().setRuns({ r });
        stores::RunListModel model;
        model.setStore(&f.stores->runs());
        checkRoles(model, r);
    }

    void project()
    {
        const model::Project p = fullProject();
        QCOMPARE(json::toProject(json::from(p)), p);

        StoreFixture f;
        vault::ProjectRepository repository(*f.session.index());
        QVERIFY(await(repository.upsert(p)).ok());
        QCOMPARE(loaded(repository.loadAll()), p);

        f.stores->projects().setProjects({ p });
        stores::ProjectListModel model;
        model.setStore(&f.stores->projects());
        checkRoles(model, p);
    }

    void area()
    {
        const model::Area a = fullArea();
        QCOMPARE(json::toArea(json::from(a)), a);

        StoreFixture f;
        vault::AreaRepository repository(*f.session.index());
        // fullArea sets no timestamps, so the creation time is passed to upsert beside the record.
        QVERIFY(await(repository.upsert(a, kCreated)).ok());
        QCOMPARE(loaded(repository.loadAll()), a);

        // Areas are held by the project store, so the area model and its data both come from
        // projects().
        f.stores->projects().setAreas({ a });
        stores::AreaListModel model;
        model.setStore(&f.stores->projects());
        checkRoles(model, a, { { "colorKey", "color" } }); // "color" is the key's palette colour
    }

    void flowTemplate()
    {
        const model::FlowTemplate t = fullTemplate();
        QCOMPARE(json::toFlowTemplate(json::from(t)), t);

        StoreFixture f;
        vault::TemplateRepository repository(*f.session.index());
        QVERIFY(await(repository.upsert(t)).ok());
        QCOMPARE(loaded(repository.loadAll()), t);

        f.stores->templates().setTemplates({ t });
        stores::TemplateListModel model;
        model.setStore(&f.stores->templates());
        checkRoles(model, t);
    }
};

QTEST_GUILESS_MAIN(TestRecordPaths)
#include "tst_recordpaths.moc"
