// The JSON mapping of the records: round trips, key order, absent versus null, and bad input.
#include "model/records/RecordJson.h"

#include <QTest>

using namespace tw::model;
using tw::model::json::Json;

namespace {

// Lists keys in the order the object iterates them, which lets the key-order tests see whether
// writing or parsing reorders fields.
QStringList keys(const Json &j)
{
    QStringList out;
    for (const auto &[k, v] : j.items())
        out << QString::fromStdString(k);
    return out;
}

// Sets every Task field so that no optional is absent. The text includes non-ASCII characters, and
// the inputs are in non-alphabetical order with one empty value, so any sorting or dropping shows
// up in the comparisons.
Task fullTask()
{
    Task t;
    t.id = "task-1-0";
    t.workflowRunId = "run-1";
    t.parentTaskId = "task-0";
    t.isPersonal = true;
    t.title = "Draft «launch» copy";
    t.description = "Line 1\nLine 2 — ünïcödé";
    t.status = TaskStatus::Review;
    t.priority = TaskPriority::Urgent;
    t.order = 7;
    t.dependsOn = { "task-1-1", "task-1-2" };
    t.assigneeType = AssigneeKind::Agent;
    t.assigneeId = "copywriter";
    t.skillId = "write-copy";
    t.inputs = InputValues { { "zeta", "last letter" }, { "alpha", "first letter" }, { "mid", "" } };
    t.contextFiles = QList<ContextFile> { makeContextFile("Business Context/company.md", "We make boats.") };
    t.requiresReview = true;
    t.reviewerId = "user_1";
    t.tags = { "launch", "emea" };
    t.areaId = "area_ws_custom_1";
    t.dueDate = "2026-02-03";
    t.output = "# Result";
    t.filePath = "/home/u/Vault/a.md";
    t.serverTaskId = "srv-9";
    t.createdAt = "2026-01-02T03:04:05.678Z";
    t.updatedAt = "2026-01-02T03:04:06.000Z";
    return t;
}

// The schema mixes required and optional fields, a placeholder set on one field only, and an empty
// type. Its names are out of alphabetical order, which lets a key-order row detect sorting.
Skill fullSkill()
{
    Skill s;
    s.id = "daily-briefing";
    s.name = "Daily briefing";
    s.description = "Plans the day";
    s.inputSchema = {
        { "zeta", "Z", true, "textarea", std::nullopt },
        { "alpha", "A", false, "text", QString("e.g. this") },
        { "mid", "M", false, "", std::nullopt },
    };
    s.bcDeps = QStringList { "Business Context/company.md" };
    return s;
}

// Makes three checks on a record. First, record to Json and back must compare equal. Second, the
// same must hold after going through text and parsing it again. Third, writing the reread record
// must reproduce the original text byte for byte, so key order and formatting must not drift. T
// needs operator== and must be printable by QCOMPARE.
template <typename T, typename Read> void checkRoundTrip(const T &record, Read read)
{
    const Json j = json::from(record);
    QCOMPARE(read(j), record);
    // Through text as well, which is how the index and the wire carry it.
    const auto reparsed = json::parse(json::toText(j));
    QVERIFY(reparsed);
    QCOMPARE(read(*reparsed), record);
    // Equal records can still serialise differently, for example with keys in another order; this
    // line catches that.
    QCOMPARE(json::toText(json::from(read(*reparsed))), json::toText(j));
}

} // namespace

class tst_RecordJson : public QObject {
    Q_OBJECT

private slots:
    void roundTrips()
    {
        checkRoundTrip(Workspace { "ws-1", "Acme", "Widgets", std::nullopt, "2026-01-01T00:00:00.000Z",
                           "2026-01-02T00:00:00.000Z" },
            json::toWorkspace);
        checkRoundTrip(WorkspaceMember { "u1", "ws-1", WorkspaceRole::Admin, "2026-01-01T00:00:00.000Z" },
            json::toWorkspaceMember);
        checkRoundTrip(makeWorkspaceUser("u1", "Ada Lovelace", "ada@x.io"), json::toWorkspaceUser);
        checkRoundTrip(Area { "area_ws_custom_1", "ws", "Design", "Look", "violet", { "u1", "u2" }, true },
            json::toArea);

        Project p;
        p.id = "proj-1";
        p.workspaceId = "personal";
        p.scope = "personal";
        // Left unsorted so that a round trip which sorted the list would fail the equality check.
        p.areaIds = { "a2", "a1" };
        p.name = "Q3 Launch — EMEA!";
        p.goal = "Ship";
        p.owner = "Ada";
        p.startDate = "2026-01-01";
        p.status = ProjectStatus::Paused;
        checkRoundTrip(p, json::toProject);

        FlowTemplate tmpl;
        tmpl.id = "tmpl-1";
        tmpl.workspaceId = "ws";
        tmpl.areaId = "a1";
        tmpl.tags = { "x" };
        TemplateTask tt;
        tt.id = "ttask-1-0";
        tt.title = "Write";
        tt.order = 0;
        tt.assigneeType = AssigneeKind::Human;
        tt.humanId = "u1";
        tt.requiresReview = true;
        tt.reviewerId = "u2";
        // The copy starts with the same fields, and humanId is then reset. One task keeps humanId
        // set and the other leaves it absent, so both cases go through the same list.
        TemplateTask tt2 = tt;
        tt2.id = "ttask-1-1";
        tt2.order = 1;
        tt2.dependsOn = { "ttask-1-0" };
        tt2.assigneeType = AssigneeKind::Agent;
        tt2.agentId = "copywriter";
        tt2.skillId = "write";
        tt2.humanId.reset();
        tmpl.tasks = { tt, tt2 };
        tmpl.flowDependsOnTemplateIds = { "tmpl-0" };
        checkRoundTrip(tmpl, json::toFlowTemplate);

        // The task ids are in reverse order for the same reason as the project's areaIds.
        checkRoundTrip(FlowRun { "run-1", "", "proj-1", "Tasks", FlowRunStatus::Cancelled,
                           { "task-2", "task-1" }, { "run-0" }, std::nullopt, "c", "u" },
            json::toFlowRun);
        checkRoundTrip(fullTask(), json::toTask);
        // A default Task has its optionals absent; it must come back with them still absent rather
        // than set to empty values.
        checkRoundTrip(Task {}, json::toTask);
        checkRoundTrip(
            TaskComment { "c0ffee00-0000-4000-8000-000000000000", "task-1", "u1", "user", "Hi @Ada", "c" },
            json::toTaskComment);
        checkRoundTrip(
            Notification { "briefing-2026-01-02.md", "Daily briefing ready", "", "task-1", true, "c" },
            json::toNotification);
        checkRoundTrip(Agent { "copywriter", "Cora", "Senior Copywriter", "Writes", "C", AgentStatus::Active,
                           { "Write" }, "task-1" },
            json::toAgent);
        checkRoundTrip(
            AgentProfile { "copywriter", "Cora", "Copywriter", "Writes", "C", "", { fullSkill(), Skill {} } },
            json::toAgentProfile);
        checkRoundTrip(VaultDoc { "/v/Docs/a.md", "ws", "proj-1", "A", "pre", { "t" }, "u", "c", "body" },
            json::toVaultDoc);
    }

    // An agent's status survives the JSON round trip as written: the three words it knows, and a
    // word it does not know kept for the next write though treated as idle meanwhile.
    void agentStatusRoundTrip_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("known");
        QTest::addColumn<int>("treatedAs");
        QTest::newRow("idle") << "idle" << true << int(AgentStatus::Idle);
        QTest::newRow("active") << "active" << true << int(AgentStatus::Active);
        QTest::newRow("paused") << "paused" << true << int(AgentStatus::Paused);
        QTest::newRow("a newer word") << "sleeping" << false << int(AgentStatus::Idle);
        QTest::newRow("a word in another case") << "Paused" << false << int(AgentStatus::Idle);
    }

    // fromText keeps the raw word alongside the parsed value. The round trip must return the same
    // text, while value() falls back to Idle for unknown words. The "Paused" row shows that
    // matching is case-sensitive.
    void agentStatusRoundTrip()
    {
        QFETCH(QString, written);
        QFETCH(bool, known);
        QFETCH(int, treatedAs);
        Agent agent { "copywriter", "Cora", "Copywriter", "", "C", AgentStatus::fromText(written), {},
            std::nullopt };
        const auto read = json::parse(json::toText(json::from(agent)));
        QVERIFY(read);
        const Agent back = json::toAgent(*read);
        QCOMPARE(back.status.text(), written);
        QCOMPARE(back.status.isKnown(), known);
        QCOMPARE(int(back.status.value()), treatedAs);
        // Equality covers the kept text too, so an unknown word that was rewritten as idle would
        // fail here.
        QCOMPARE(back, agent);
    }

    // The lists are computed here and compared in keyOrder. The full task gives 25 keys in a fixed
    // order unrelated to the alphabet.
    void keyOrder_data()
    {
        QTest::addColumn<QStringList>("actual");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("task, all set")
            << keys(json::from(fullTask()))
            << QStringList { "id", "workflowRunId", "parentTaskId", "isPersonal", "title", "description",
                   "status", "priority", "order", "dependsOn", "assigneeType", "assigneeId", "skillId",
                   "inputs", "contextFiles", "requiresReview", "reviewerId", "tags", "areaId", "dueDate",
                   "output", "filePath", "serverTaskId", "createdAt", "updatedAt" };
        // Only six keys disappear for an empty Task: parentTaskId, inputs, contextFiles, dueDate,
        // output and serverTaskId. The others stay, some as null, as nullsAreWrittenAsNull checks.
        // That leaves 19 keys.
        QTest::newRow("task, absent fields left out")
            << keys(json::from(Task {}))
            << QStringList { "id", "workflowRunId", "isPersonal", "title", "description", "status",
                   "priority", "order", "dependsOn", "assigneeType", "assigneeId", "skillId",
                   "requiresReview", "reviewerId", "tags", "areaId", "filePath", "createdAt", "updatedAt" };
        QTest::newRow("project") << keys(json::from(Project {}))
                                 << QStringList { "id", "workspaceId", "scope", "areaIds", "name",
                                        "description", "goal", "owner", "startDate", "dueDate", "status",
                                        "createdAt", "updatedAt" };
        QTest::newRow("template task")
            << keys(json::from(TemplateTask {}))
            << QStringList { "id", "title", "description", "order", "dependsOn", "assigneeType", "agentId",
                   "skillId", "humanId", "requiresReview", "reviewerId", "areaId" };
        // Input values and schema fields are written as objects keyed by name in list order, here
        // zeta, alpha, mid, never sorted.
        QTest::newRow("task inputs") << keys(json::from(fullTask())["inputs"])
                                     << QStringList { "zeta", "alpha", "mid" };
        QTest::newRow("skill input schema")
            << keys(json::from(fullSkill())["inputSchema"]) << QStringList { "zeta", "alpha", "mid" };
        // Inside a schema field the name is the key and not repeated. placeholder is written only
        // when set.
        QTest::newRow("skill input field, placeholder set")
            << keys(json::from(fullSkill())["inputSchema"]["alpha"])
            << QStringList { "label", "required", "type", "placeholder" };
        QTest::newRow("skill input field, no placeholder") << keys(
            json::from(fullSkill())["inputSchema"]["zeta"]) << QStringList { "label", "required", "type" };
    }

    void keyOrder()
    {
        QFETCH(QStringList, actual);
        QFETCH(QStringList, expected);
        QCOMPARE(actual, expected);
    }

    // These fields stay present with a null value rather than being left out, unlike the optionals
    // dropped in the keyOrder rows.
    void nullsAreWrittenAsNull()
    {
        const Json t = json::from(Task {});
        QVERIFY(t["assigneeType"].is_null());
        QVERIFY(t["reviewerId"].is_null());
        QVERIFY(json::from(Project {})["dueDate"].is_null());
        QVERIFY(json::from(Workspace {})["rootPath"].is_null());
        QVERIFY(json::from(Skill {})["bcDeps"].is_null());
        // An empty string list is written as an empty array, not as null.
        QCOMPARE(json::toText(json::fromStringList({})), QString("[]"));
    }

    void orderSurvivesParsing()
    {
        // Neither alphabetical nor insertion-by-hash: the order the text has.
        const auto j = json::parse(QString(R"({"inputSchema": {"topic": {"label": "Topic", "required": true},
            "audience": {"label": "Audience", "type": "textarea", "placeholder": "Who?"},
            "brief": {"label": "Brief"}},
            "bcDeps": []})"));
        QVERIFY(j);
        const Skill s = json::toSkill(*j);
        QCOMPARE(s.inputSchema.size(), 3);
        QCOMPARE(s.inputSchema.at(0).name, QString("topic"));
        QCOMPARE(s.inputSchema.at(1).name, QString("audience"));
        QCOMPARE(s.inputSchema.at(2).name, QString("brief"));
        QCOMPARE(s.inputSchema.at(1).placeholder, std::optional<QString>("Who?"));
        // Gets the "textarea" type from the audience entry, which makes the field multi-line.
        QVERIFY(s.inputSchema.at(1).isMultiLine());
        QVERIFY(s.inputSchema.at(0).required);
        // An empty array in the text gives a present empty list, which is distinct from bcDeps
        // being absent.
        QCOMPARE(s.bcDeps, std::optional<QStringList>(QStringList {}));

        // The parser must also keep key order when it reads raw bytes instead of a QString.
        const auto inputs = json::parse(QByteArray(R"({"z": "1", "b": "2", "a": "3"})"));
        QVERIFY(inputs);
        const InputValues v = json::toInputs(*inputs);
        QCOMPARE(v.entries(), (QList<InputValues::Entry> { { "z", "1" }, { "b", "2" }, { "a", "3" } }));
    }

    // When scope is missing or not a string, it is derived from workspaceId: "personal" gives
    // "personal" and anything else gives "workspace". A string scope is kept even when it
    // disagrees with workspaceId, and isPersonal follows scope.
    void projectScopeFromWorkspace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<bool>("personal");
        QTest::newRow("personal without scope") << R"({"workspaceId": "personal"})"
                                                << "personal" << true;
        QTest::newRow("team without scope") << R"({"workspaceId": "ws-1"})"
                                            << "workspace" << false;
        QTest::newRow("scope of wrong type") << R"({"workspaceId": "personal", "scope": 3})"
                                             << "personal" << true;
        QTest::newRow("scope kept as written") << R"({"workspaceId": "ws-1", "scope": "personal"})"
                                               << "personal" << true;
    }

    void projectScopeFromWorkspace()
    {
        QFETCH(QString, text);
        QFETCH(QString, scope);
        QFETCH(bool, personal);
        // Each row is valid JSON, so the parse result can be dereferenced here.
        const Project p = json::toProject(*json::parse(text));
        QCOMPARE(p.scope, scope);
        QCOMPARE(p.isPersonal(), personal);
        // None of the rows give a status, so each project gets the default, Active.
        QCOMPARE(p.status, ProjectStatus::Active);
    }

    void badTextIsAnError_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("truncated") << QByteArray(R"({"id": "task-1", )");
        QTest::newRow("trailing garbage") << QByteArray(R"([1, 2] x)");
        QTest::newRow("single quotes") << QByteArray("{'a': 1}");
        QTest::newRow("invalid UTF-8") << QByteArray("[\"\xff\xfe\"]");
    }

    // For each bad input, parse returns an empty result and fills the error text with the "Invalid
    // JSON: " prefix.
    void badTextIsAnError()
    {
        QFETCH(QByteArray, text);
        QString error;
        QVERIFY(!json::parse(text, &error));
        QVERIFY(error.startsWith("Invalid JSON: "));
    }

    // A top-level value that is not an object, or an object whose fields all have the wrong type,
    // yields a default Task. Strings such as "3" and "yes" are not coerced into numbers or
    // booleans.
    void wrongTypesGiveDefaults_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << "null";
        QTest::newRow("array") << "[1, 2]";
        QTest::newRow("number") << "42";
        QTest::newRow("string") << R"("task")";
        QTest::newRow("empty object") << "{}";
        QTest::newRow("every field wrong")
            << R"({"id": 1, "workflowRunId": null, "parentTaskId": 5, "isPersonal": "yes", "title": ["t"],
                   "status": 3, "priority": {}, "order": "3", "dependsOn": "task-1", "assigneeType": false,
                   "inputs": ["a", "b"], "contextFiles": {"path": "x"}, "requiresReview": 1,
                   "tags": [1, null, {}], "dueDate": 20260101, "output": null, "filePath": 0})";
        // Each of these orders lies outside the int range (-9999999999 is below -2147483648), and
        // each must give the default order rather than a clamped or wrapped one.
        QTest::newRow("numbers out of range") << R"({"order": 1e300})";
        QTest::newRow("integer too big") << R"({"order": 99999999999999999999})";
        QTest::newRow("negative too small") << R"({"order": -9999999999})";
    }

    void wrongTypesGiveDefaults()
    {
        QFETCH(QString, text);
        const auto j = json::parse(text);
        QVERIFY(j);
        const Task t = json::toTask(*j);
        // Fields of the wrong type fall back to their defaults, including optionals left absent,
        // so the whole record equals Task {}.
        QCOMPARE(t, Task {});
        // The other readers tolerate the same input.
        QCOMPARE(json::toProject(*j).status, ProjectStatus::Active);
        QCOMPARE(json::toFlowTemplate(*j).name, QString("New Flow"));
        QCOMPARE(json::toArea(*j).color, QString("emerald"));
        QVERIFY(json::toSkill(*j).inputSchema.isEmpty());
        QVERIFY(json::toTemplateTasks(*j).isEmpty());
        QVERIFY(json::toContextFiles(*j).isEmpty());
    }

    // Collections are filtered item by item instead of being rejected as a whole, and a negative
    // order within range is kept.
    void badEntriesAreSkipped()
    {
        const auto j = json::parse(QString(R"({
            "tags": ["a", 2, null, "b"],
            "inputs": {"topic": "boats", "count": 3, "nested": {"x": 1}, "empty": ""},
            "contextFiles": [{"path": "Docs/a.md", "content": "x", "tokenEstimate": 1}, "junk", 7],
            "order": -2})"));
        QVERIFY(j);
        const Task t = json::toTask(*j);
        // Of the four tags, the number and the null are dropped and the two strings are kept.
        QCOMPARE(t.tags, QStringList({ "a", "b" }));
        QVERIFY(t.inputs);
        // Inputs keep only string values, empty ones included, so "count" and "nested" are dropped
        // and key order holds.
        QCOMPARE(t.inputs->entries(), (QList<InputValues::Entry> { { "topic", "boats" }, { "empty", "" } }));
        QVERIFY(t.contextFiles);
        // Of the three context file entries, the string and the number are dropped, leaving the
        // one object.
        QCOMPARE(t.contextFiles->size(), 1);
        QCOMPARE(t.contextFiles->first().path, QString("Docs/a.md"));
        QCOMPARE(t.order, -2);

        const auto schema
            = json::parse(QString(R"({"a": "not an object", "b": {"label": 4, "required": "yes"}})"));
        // A schema entry that is not an object is skipped completely. An object with badly typed
        // members is kept with defaults: an empty label and required false.
        const QList<SkillInput> inputs = json::toSkillInputs(*schema);
        QCOMPARE(inputs.size(), 1);
        QCOMPARE(inputs.first().name, QString("b"));
        QCOMPARE(inputs.first().label, QString());
        QVERIFY(!inputs.first().required);
    }
};

// Runs the test object under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_RecordJson)
#include "tst_RecordJson.moc"
