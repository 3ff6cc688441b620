// The office's rules without a window: seating by role and by workload, the desks that exist,
// the agents in flight, the ticker and panel words, the couriers' rounds, the vault's squares
// and dial, the panels' turns and the seated figures' breath and fidgets.
#include "office/OfficeLayout.h"
#include "office/OfficeRoster.h"
#include "office/OfficeTexts.h"
#include "office/OfficeTimeline.h"
#include "office/SeatMotion.h"

#include <QtTest>

using namespace tw;
using namespace tw::office;

namespace {

// "role|status|activeTaskId" → an agent with id "a1", "a2", … in order.
QList<model::Agent> agentsFrom(const QStringList &specs)
{
    // The list being built also numbers each spec: its current size plus one gives the 1-based
    // position used for id, name and initials, so the first spec becomes "a1", "Agent 1" and "A1".
    QList<model::Agent> agents;
    for (const QString &spec : specs) {
        const QStringList f = spec.split(QLatin1Char('|'));
        model::Agent a;
        // Seat occupants carry these ids prefixed with "agent-", as the expected strings in
        // seating show (a2 appears as "agent-a2").
        a.id = QStringLiteral("a%1").arg(agents.size() + 1);
        a.name = QStringLiteral("Agent %1").arg(agents.size() + 1);
        a.role = f.value(0);
        // A missing status field falls back to "idle". An empty one ("A||t1") passes an empty
        // string to fromText instead, because QStringList::value only uses the default when the
        // index is out of range.
        a.status = model::AgentStatus::fromText(f.value(1, QStringLiteral("idle")));
        // An empty or absent third field leaves activeTaskId unset. So "C Director|active|" is
        // active yet has no task, which inFlight relies on.
        if (!f.value(2).isEmpty())
            a.activeTaskId = f.value(2);
        // Every agent gets the same four skills in this order; panelTexts checks that only the
        // first three of them reach the panel.
        a.skills = { QStringLiteral("Research"), QStringLiteral("Writing"), QStringLiteral("Review"),
            QStringLiteral("Planning") };
        a.avatarInitials = QStringLiteral("A%1").arg(agents.size() + 1);
        agents.append(a);
    }
    return agents;
}

// "id|title|status|assigneeType|assigneeId"
QList<model::Task> tasksFrom(const QStringList &specs)
{
    QList<model::Task> tasks;
    for (const QString &spec : specs) {
        const QStringList f = spec.split(QLatin1Char('|'));
        model::Task t;
        t.id = f.value(0);
        t.title = f.value(1);
        // Assignee kind and id stay unset when their fields are empty, so a task spec with only
        // three fields has no assignee at all.
        t.status = model::TaskStatus::fromText(f.value(2));
        if (!f.value(3).isEmpty())
            t.assigneeType = model::AssigneeKind::fromText(f.value(3));
        if (!f.value(4).isEmpty())
            t.assigneeId = f.value(4);
        tasks.append(t);
    }
    return tasks;
}

// Each id becomes a user listed as "User <id>" with an address built from the id. humanNames
// expects exactly that listed name when no signed-in name applies.
QList<model::WorkspaceUser> usersFrom(const QStringList &ids)
{
    QList<model::WorkspaceUser> users;
    for (const QString &id : ids)
        users.append({ id, QStringLiteral("User ") + id, id + QStringLiteral("@acme.test"), {} });
    return users;
}

// Each shown occupant as "room:slot:id:active".
QStringList describe(const QList<Occupant> &occupants)
{
    // Room letters are picked by the room's integer value: Strategy, Management, Execution and
    // Vault print as S, M, E and V. A value outside 0..3 would index past this array.
    static const char *rooms[] = { "S", "M", "E", "V" };
    QStringList out;
    for (const Occupant &o : occupants)
        out << QStringLiteral("%1:%2:%3:%4")
                   .arg(rooms[int(o.room)])
                   .arg(o.slot)
                   .arg(o.id)
                   .arg(o.active ? 1 : 0);
    return out;
}

} // namespace

// Tests the office rules as plain functions of roster data and loop time, with no window or event
// loop beyond QTest's own.
class tst_officerules : public QObject {
    Q_OBJECT

private slots:
    // The room comes from the role's last word, trimmed and matched case-insensitively as a whole
    // word. "Finance STRATEGIST" is Strategy, while "Product Managership" matches nothing and
    // lands in Execution, as an empty role does. The colour follows the department word
    // case-sensitively, so lower-case "marketing" gets the colour an empty role gets.
    void roomsAndColours_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("room");
        QTest::addColumn<QString>("colour");
        QTest::newRow("creative director") << "Creative Director" << int(Room::Strategy) << "#059669";
        QTest::newRow("marketing manager") << "Marketing Manager" << int(Room::Management) << "#e84393";
        QTest::newRow("engineering lead") << "Engineering Lead" << int(Room::Execution) << "#f97316";
        QTest::newRow("strategist, any case") << "Finance STRATEGIST" << int(Room::Strategy) << "#10b981";
        QTest::newRow("director in lower case") << "Design director" << int(Room::Strategy) << "#8b5cf6";
        QTest::newRow("last word, spaces around")
            << "  Operations  Manager " << int(Room::Management) << "#f59e0b";
        QTest::newRow("manager inside a word") << "Product Managership" << int(Room::Execution) << "#3b82f6";
        QTest::newRow("department word is case-sensitive")
            << "marketing Manager" << int(Room::Management) << "#059669";
        QTest::newRow("no role") << "" << int(Room::Execution) << "#059669";
    }
    void roomsAndColours()
    {
        QFETCH(QString, role);
        QFETCH(int, room);
        QFETCH(QString, colour);
        QCOMPARE(int(roomForRole(role)), room);
        // QColor::name() yields lower-case "#rrggbb", which is why the expected colours are
        // written in lower case.
        QCOMPARE(roleColour(role).name(), colour);
    }

    // Expected seating lists Strategy, Management and then Execution, keeping list order inside
    // each room. Strategy shows four desks and Management six, with standby humans filling
    // Management after the managers. Humans with review or in_progress work assigned to them as
    // humans sit lit in Execution after the agents. An active agent is lit.
    void seating_data()
    {
        QTest::addColumn<QStringList>("agents");
        QTest::addColumn<QStringList>("users");
        QTest::addColumn<QStringList>("tasks");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("rooms in reading order, list order within")
            << QStringList { "Engineering Lead", "Creative Director|active", "Marketing Manager",
                   "Design Lead|active" }
            << QStringList {} << QStringList {}
            << QStringList { "S:0:agent-a2:1", "M:0:agent-a3:0", "E:0:agent-a1:0", "E:1:agent-a4:1" };
        QTest::newRow("a fifth strategy agent is not shown")
            << QStringList { "A Director", "B Director", "C Strategist", "D Director", "E Director" }
            << QStringList {} << QStringList {}
            << QStringList { "S:0:agent-a1:0", "S:1:agent-a2:0", "S:2:agent-a3:0", "S:3:agent-a4:0" };
        QTest::newRow("standby humans after the managers, beyond six not shown")
            << QStringList { "Ops Manager", "Sales Manager", "Finance Manager", "HR Manager", "IT Manager" }
            << QStringList { "u1", "u2" } << QStringList {}
            << QStringList { "M:0:agent-a1:0", "M:1:agent-a2:0", "M:2:agent-a3:0", "M:3:agent-a4:0",
                   "M:4:agent-a5:0", "M:5:human-u1:0" };
        QTest::newRow("a human with a task in review works in Execution, lit")
            << QStringList { "Engineering Lead" } << QStringList { "u1", "u2" }
            << QStringList { "t1|Ship it|review|human|u1", "t2|Later|pending|human|u2" }
            << QStringList { "M:0:human-u2:0", "E:0:agent-a1:0", "E:1:human-u1:1" };
        // t2 is assigned to an agent whose id happens to be "u2", so it does not make the human u2
        // busy; only assignee kind plus id identify a human's task.
        QTest::newRow("in progress is busy too; an agent's task of the same id is not")
            << QStringList {} << QStringList { "u1", "u2" }
            << QStringList { "t1|Draft|in_progress|human|u1", "t2|Draft|in_progress|agent|u2" }
            << QStringList { "M:0:human-u2:0", "E:0:human-u1:1" };
        QTest::newRow("finished and cancelled work leaves a human on standby")
            << QStringList {} << QStringList { "u1" }
            << QStringList { "t1|Done|completed|human|u1", "t2|Dropped|cancelled|human|u1" }
            << QStringList { "M:0:human-u1:0" };
    }
    void seating()
    {
        QFETCH(QStringList, agents);
        QFETCH(QStringList, users);
        QFETCH(QStringList, tasks);
        QFETCH(QStringList, expected);
        // RosterFacts takes agents, tasks and users in that order; the fourth member is left empty
        // in every test here.
        const RosterFacts facts { agentsFrom(agents), tasksFrom(tasks), usersFrom(users), {} };
        QCOMPARE(describe(seatOccupants(facts)), expected);
    }

    // For the signed-in user (id "u1"), the name tried first is the trimmed first name, then the
    // trimmed full name, then the listed name; whitespace-only counts as missing. Anyone else
    // always shows the listed name.
    void humanNames_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("signed in: first name, trimmed") << "u1"
                                                        << "  Robin "
                                                        << "Robin Vale"
                                                        << "Robin";
        QTest::newRow("signed in: full name when no first") << "u1"
                                                            << "  "
                                                            << "Robin Vale"
                                                            << "Robin Vale";
        QTest::newRow("signed in: listed name when neither") << "u1"
                                                             << ""
                                                             << " "
                                                             << "User u1";
        QTest::newRow("someone else: listed name") << "u2"
                                                   << "Robin"
                                                   << "Robin Vale"
                                                   << "User u2";
    }
    void humanNames()
    {
        QFETCH(QString, userId);
        QFETCH(QString, firstName);
        QFETCH(QString, fullName);
        QFETCH(QString, expected);
        const model::WorkspaceUser user = usersFrom({ userId }).first();
        // The brace list is the signed-in identity: id "u1" plus the first and full names of the
        // row.
        QCOMPARE(occupantName(user, { QStringLiteral("u1"), firstName, fullName }), expected);
    }

    void inFlight_data()
    {
        QTest::addColumn<QStringList>("agents");
        QTest::addColumn<QStringList>("tasks");
        QTest::addColumn<QStringList>("expected"); // "slot:agent:title"
        // Task tN is assigned to agent aN, so each agent's active task id can point at its own
        // in-progress task.
        const QStringList tasks { "t1|Draft brief|in_progress|agent|a1", "t2|Budget|in_progress|agent|a2",
            "t3|Launch plan|in_progress|agent|a3", "t4|Wireframes|in_progress|agent|a4",
            "t5|Copy|in_progress|agent|a5" };
        // Slots are lettered in seating order, not list order. The Creative Director a3 is in
        // Strategy and takes A, the manager a2 takes B and the Engineering Lead a1 takes C.
        QTest::newRow("strategy first, then management, then execution") << QStringList {
            "Engineering Lead|active|t1", "Ops Manager|active|t2", "Creative Director|active|t3"
        } << tasks << QStringList { "A:a3:Launch plan", "B:a2:Budget", "C:a1:Draft brief" };
        // Only the fifth agent is active, and it is never looked at, so nothing is in flight.
        QTest::newRow("only the first four agents are considered")
            << QStringList { "A Director", "B Director", "C Director", "D Director", "E Director|active|t5" }
            << tasks << QStringList {};
        // Idle agents take no slot; the active a2 and a4 become A and B rather than B and D.
        QTest::newRow("idle agents leave gaps that later ones close")
            << QStringList { "A Director", "B Director|active|t2", "C Director", "D Director|active|t4" }
            << tasks << QStringList { "A:a2:Budget", "B:a4:Wireframes" };
        // Nothing shows in three cases: an active task id that matches no task ("gone"), an idle
        // agent holding a valid task, and an active agent with no task id.
        QTest::newRow("a deleted task or an idle status shows nothing")
            << QStringList { "A Director|active|gone", "B Director|idle|t2", "C Director|active|" } << tasks
            << QStringList {};
        QTest::newRow("a task without a title shows nothing")
            << QStringList { "A Director|active|t0" } << QStringList { "t0||in_progress|agent|a1" }
            << QStringList {};
    }
    void inFlight()
    {
        QFETCH(QStringList, agents);
        QFETCH(QStringList, tasks);
        QFETCH(QStringList, expected);
        QStringList got;
        // Only agents and tasks are passed; users and the fourth member stay empty.
        for (const InFlightAgent &f : inFlightAgents({ agentsFrom(agents), tasksFrom(tasks), {}, {} }))
            got << QStringLiteral("%1:%2:%3").arg(f.slot).arg(f.agent.id, f.taskTitle);
        QCOMPARE(got, expected);
    }

    // Ticker line n describes in-flight agent n. Every agent but the last prepares its task for
    // the next one, and the last saves to the Vault. A line past the last agent is empty. Plain
    // text keeps the title's angle brackets as they are.
    void ticker_data()
    {
        QTest::addColumn<int>("agentsInFlight");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one agent saves to the vault") << 1 << 0 << "Agent 1 → saving Draft <brief> to Vault";
        QTest::newRow("two: the first prepares for the second")
            << 2 << 0 << "Agent 1 → preparing Draft <brief> for Agent 2";
        QTest::newRow("two: the second saves") << 2 << 1 << "Agent 2 → saving Budget to Vault";
        QTest::newRow("an empty slot says nothing") << 2 << 2 << "";
    }
    void ticker()
    {
        QFETCH(int, agentsInFlight);
        QFETCH(int, line);
        QFETCH(QString, expected);
        // mid(0, n) keeps the first n agents while both tasks stay. With n = 1, a2 is absent, so
        // agent 1 is the last in flight and saves rather than prepares.
        const RosterFacts facts {
            agentsFrom({ "A Director|active|t1", "B Director|active|t2" }).mid(0, agentsInFlight),
            tasksFrom({ "t1|Draft <brief>|in_progress|agent|a1", "t2|Budget|in_progress|agent|a2" }), {}, {}
        };
        QCOMPARE(tickerPlainText(tickerLine(inFlightAgents(facts), line)), expected);
    }

    void tickerMarkup()
    {
        const RosterFacts facts { agentsFrom({ "A Director|active|t1" }),
            tasksFrom({ "t1|Draft <b>brief</b> & co|in_progress|agent|a1" }), {}, {} };
        // Names are bold and wrapped in a font tag whose colour is the QColor's lower-case name.
        // The task title is italic and HTML-escaped, so "<b>" and "&" in the title arrive as
        // &lt;b&gt; and &amp;.
        const QString html = tickerRichText(tickerLine(inFlightAgents(facts), 0), QColor(0x34D399));
        QCOMPARE(html,
            QStringLiteral("<b><font color=\"#34d399\">Agent 1</font></b> → saving "
                           "<i>Draft &lt;b&gt;brief&lt;/b&gt; &amp; co</i> to <b><font "
                           "color=\"#34d399\">Vault</font></b>"));
    }

    void panelTexts()
    {
        // The header takes the role's first word in capitals, the role line is the whole role in
        // capitals, and the task path joins the role with the task's state.
        model::Agent agent = agentsFrom({ "Marketing Manager|active|t1" }).first();
        const PanelTexts texts
            = office::panelTexts({ QChar(u'A'), agent, QStringLiteral("t1"), QStringLiteral("Plan") });
        QCOMPARE(texts.header, QStringLiteral("AGENT · MARKETING"));
        QCOMPARE(texts.role, QStringLiteral("MARKETING MANAGER"));
        QCOMPARE(texts.taskPath, QStringLiteral("/ Marketing Manager / In progress"));
        // The panel shows at most three skills, numbered 6, 7 and 8 by position; a single skill
        // still gets 6.
        const QList<PanelSkill> skills { { "Research", 6 }, { "Writing", 7 }, { "Review", 8 } };
        QCOMPARE(texts.skills, skills);
        agent.skills = { QStringLiteral("Only") };
        QCOMPARE(
            office::panelTexts({ QChar(u'B'), agent, {}, {} }).skills, QList<PanelSkill>({ { "Only", 6 } }));
        QCOMPARE(vaultLabel(12), QStringLiteral("MEMORY · 12 TASKS"));
    }

    void sheets()
    {
        // 'a' 97 + 'g' 103 + 'e' 101 + 'n' 110 + 't' 116 + '-' 45 = 572, a multiple of four.
        QCOMPARE(sheetFor(QStringLiteral("agent-")), QStringLiteral("lex"));
        QCOMPARE(sheetFor(QStringLiteral("agent-\x01")), QStringLiteral("nora"));
        QCOMPARE(sheetFor(QStringLiteral("agent-\x02")), QStringLiteral("pip"));
        // The sheet is picked by the sum of character codes modulo four in the order lex, nora,
        // pip, theo. "\x07" adds 7, and 579 leaves remainder 3, so the result is theo, like "\x03"
        // would give.
        QCOMPARE(sheetFor(QStringLiteral("agent-\x07")), QStringLiteral("theo"));
    }

    // Percent is the position on the shared loop; walkers 0 to 3 are A to D. A's y goes from 90 to
    // 160 over the first two per cent, 35 pixels per per cent, so 0.5 % gives 107.5 while its
    // opacity fades in over the first per cent. The document fades out between 23.5 and 24.5 at
    // the hand-over. Facing follows the direction of travel and resets to down once the walker is
    // gone. A y of 600 lies past the scene's lower edge.
    void walkers_data()
    {
        QTest::addColumn<int>("walker");
        QTest::addColumn<double>("percent");
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("document");
        QTest::addColumn<int>("facing");
        const int down = int(Facing::Down), left = int(Facing::Left), right = int(Facing::Right),
                  up = int(Facing::Up);
        QTest::newRow("A unseen at the start") << 0 << 0.0 << QPointF(180, 90) << 0.0 << 0.0 << down;
        QTest::newRow("A fading in, on its way down")
            << 0 << 0.5 << QPointF(180, 107.5) << 0.5 << 0.5 << down;
        QTest::newRow("A halfway down") << 0 << 2.0 << QPointF(180, 160) << 1.0 << 1.0 << down;
        QTest::newRow("A along the corridor") << 0 << 13.5 << QPointF(580, 230) << 1.0 << 1.0 << right;
        QTest::newRow("A waits, facing up, still carrying")
            << 0 << 23.5 << QPointF(700, 90) << 1.0 << 1.0 << up;
        QTest::newRow("A has handed its document over") << 0 << 24.5 << QPointF(700, 90) << 1.0 << 0.0 << up;
        QTest::newRow("A walks back") << 0 << 30.0 << QPointF(640, 230) << 1.0 << 0.0 << left;
        QTest::newRow("A fading out at home") << 0 << 44.5 << QPointF(180, 90) << 0.5 << 0.0 << left;
        QTest::newRow("A gone") << 0 << 50.0 << QPointF(180, 90) << 0.0 << 0.0 << down;
        QTest::newRow("B waits unseen") << 1 << 10.0 << QPointF(700, 90) << 0.0 << 0.0 << down;
        QTest::newRow("B on the diagonal") << 1 << 34.0 << QPointF(470, 420) << 1.0 << 1.0 << left;
        QTest::newRow("B turns back") << 1 << 47.0 << QPointF(295, 465) << 1.0 << 0.0 << right;
        QTest::newRow("B heads up") << 1 << 61.0 << QPointF(700, 128) << 1.0 << 0.0 << up;
        QTest::newRow("C below the scene's edge") << 2 << 58.0 << QPointF(470, 600) << 1.0 << 1.0 << right;
        QTest::newRow("C at the vault, turning") << 2 << 66.0 << QPointF(700, 600) << 1.0 << 0.0 << left;
        QTest::newRow("D below the edge, delivered") << 3 << 81.5 << QPointF(660, 600) << 1.0 << 0.0 << right;
        QTest::newRow("D back up") << 3 << 95.5 << QPointF(360, 470) << 0.5 << 0.0 << left;
        QTest::newRow("D facing up after its round") << 3 << 99.0 << QPointF(360, 470) << 0.0 << 0.0 << up;
    }
    void walkers()
    {
        QFETCH(int, walker);
        QFETCH(double, percent);
        QFETCH(QPointF, position);
        QFETCH(double, opacity);
        QFETCH(double, document);
        QFETCH(int, facing);
        const WalkerPose pose = walkerAt(walker, percent);
        QCOMPARE(pose.position, position);
        QCOMPARE(pose.opacity, opacity);
        QCOMPARE(pose.documentOpacity, document);
        QCOMPARE(int(pose.facing), facing);
    }

    void loopAndSteps()
    {
        // The loop lasts 32000 ms: 8000 ms is 25 %, and 48000 ms wraps to 16000 ms, which is 50 %.
        QCOMPARE(loopPercent(0), 0.0);
        QCOMPARE(loopPercent(8000), 25.0);
        QCOMPARE(loopPercent(32000 + 16000), 50.0);
        QCOMPARE(walkStep(0), 0);
        // Each walking step lasts 100 ms, six to a 600 ms cycle: 250 ms is step 2, and 650 ms
        // wraps to 50 ms, step 0.
        QCOMPARE(walkStep(250), 2);
        QCOMPARE(walkStep(650), 0); // six steps every 0.6 s
        QCOMPARE(walkerSheet(0), QStringLiteral("lex"));
        QCOMPARE(walkerSheet(3), QStringLiteral("theo"));
    }

    // The first square waits hidden at (720,600) until 64 %, then moves in a straight line to
    // (850,530) by 69 % while shrinking from 1 to 0.8: 26 pixels right, 14 up and 0.04 smaller per
    // per cent. So 64.5 % gives (733,593) at 0.98, fading in over that first half per cent. It
    // fades out in place over 69–70 %.
    void vaultTraffic_data()
    {
        QTest::addColumn<int>("square");
        QTest::addColumn<double>("percent");
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("scale");
        QTest::newRow("first waits") << 0 << 63.0 << QPointF(720, 600) << 0.0 << 1.0;
        QTest::newRow("first sets off, fading in") << 0 << 64.5 << QPointF(733, 593) << 0.5 << 0.98;
        QTest::newRow("first arrives smaller") << 0 << 69.0 << QPointF(850, 530) << 1.0 << 0.8;
        QTest::newRow("first fading away") << 0 << 69.5 << QPointF(850, 530) << 0.5 << 0.8;
        QTest::newRow("first gone") << 0 << 70.0 << QPointF(850, 530) << 0.0 << 0.8;
        QTest::newRow("second on its way") << 1 << 82.5 << QPointF(790, 570) << 1.0 << 0.9;
        QTest::newRow("second gone") << 1 << 86.0 << QPointF(880, 540) << 0.0 << 0.8;
    }
    void vaultTraffic()
    {
        QFETCH(int, square);
        QFETCH(double, percent);
        QFETCH(QPointF, position);
        QFETCH(double, opacity);
        QFETCH(double, scale);
        const FlyingSquare s = flyingSquareAt(square, percent);
        QCOMPARE(s.position, position);
        QCOMPARE(s.opacity, opacity);
        QCOMPARE(s.scale, scale);
    }

    // The dial rests at 36° with glow 6 and turns back from 180° at 66 % to rest at 70 %, losing
    // 36° and 3.5 glow per per cent. So 68 % gives 180 − 72 = 108° and 20 − 7 = 13.
    void dial_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("angle");
        QTest::addColumn<double>("glow");
        QTest::newRow("at rest") << 50.0 << 36.0 << 6.0;
        QTest::newRow("first peak") << 66.0 << 180.0 << 20.0;
        QTest::newRow("turning back") << 68.0 << 108.0 << 13.0;
        QTest::newRow("back at rest") << 70.0 << 36.0 << 6.0;
        QTest::newRow("second peak") << 84.0 << 220.0 << 20.0;
        QTest::newRow("rest again") << 88.0 << 36.0 << 6.0;
    }
    void dial()
    {
        QFETCH(double, percent);
        QFETCH(double, angle);
        QFETCH(double, glow);
        // The braced DialPose sits in parentheses so that its comma does not split QCOMPARE's
        // macro arguments.
        QCOMPARE(dialAt(percent), (DialPose { angle, glow }));
    }

    // Slots take the panel in turn, A to D, each for a quarter of the loop, fading over two per
    // cent at each end; half opacity marks the middle of a fade. A slot number beyond D never
    // shows.
    void panelTurns_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("opacity");
        QTest::newRow("A fades in from the start") << 0 << 1.5 << 0.5;
        QTest::newRow("A shown") << 0 << 10.0 << 1.0;
        QTest::newRow("A fades out") << 0 << 24.0 << 0.5;
        QTest::newRow("A gone while B shows") << 0 << 30.0 << 0.0;
        QTest::newRow("B fades in over two per cent") << 1 << 27.0 << 0.5;
        QTest::newRow("B not in C's turn") << 1 << 60.0 << 0.0;
        QTest::newRow("C shown") << 2 << 60.0 << 1.0;
        QTest::newRow("D fades out at the loop's end") << 3 << 99.0 << 0.5;
        QTest::newRow("no fifth slot") << 4 << 10.0 << 0.0;
    }
    void panelTurns()
    {
        QFETCH(int, slot);
        QFETCH(double, percent);
        QFETCH(double, opacity);
        QCOMPARE(panelOpacity(slot, percent), opacity);
    }

    // Column 1 is the resting pose. A gesture lifts one pixel (column 2), leans one pixel right
    // (column 3) and settles within about a second. A stretch climbs to column 4, two pixels up,
    // and is over by 1450 ms.
    void fidgetFrames_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("ms");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        const int gesture = int(Fidget::Gesture), stretch = int(Fidget::Stretch);
        QTest::newRow("gesture starts at rest") << gesture << 100.0 << 1 << 0 << 0;
        QTest::newRow("gesture lifts at a quarter") << gesture << 270.0 << 2 << 0 << -1;
        QTest::newRow("gesture leans at half") << gesture << 530.0 << 3 << 1 << -1;
        QTest::newRow("gesture settles at three quarters") << gesture << 800.0 << 2 << 0 << -1;
        QTest::newRow("gesture over") << gesture << 1050.0 << 1 << 0 << 0;
        QTest::newRow("stretch rises") << stretch << 300.0 << 2 << 0 << -1;
        QTest::newRow("stretch peaks two pixels up") << stretch << 660.0 << 4 << 0 << -2;
        QTest::newRow("stretch comes down") << stretch << 950.0 << 3 << 0 << -1;
        QTest::newRow("stretch over") << stretch << 1450.0 << 1 << 0 << 0;
    }
    void fidgetFrames()
    {
        QFETCH(int, kind);
        QFETCH(double, ms);
        QFETCH(int, column);
        QFETCH(int, dx);
        QFETCH(int, dy);
        // Parentheses keep the braced SeatPose's commas inside one macro argument.
        QCOMPARE(fidgetFrame(Fidget(kind), ms), (SeatPose { column, dx, dy }));
    }

    void breathAndSchedule()
    {
        // Breath repeats every 4800 ms and reaches one pixel up at 2400 ms. 7200 ms therefore
        // matches 2400 ms, while 0 and 600 ms are still at rest.
        QCOMPARE(breathLift(0), 0);
        QCOMPARE(breathLift(600), 0);
        QCOMPARE(breathLift(2400), -1); // the top of the breath
        QCOMPARE(breathLift(4800 + 2400), -1);

        // Seeded: two figures with the same seed fidget alike; nobody fidgets in the first 5.5 s
        // of a wait, and a pose never leaves the sheet's first five columns.
        FidgetSchedule a(7, 0), b(7, 0);
        // Counts samples away from the resting column, to show that the schedule does fidget at
        // some point in the two minutes.
        int fidgeting = 0;
        // 50 ms steps over 120 s give 2400 samples; both schedules are asked in the same order, so
        // any state they keep advances alike.
        for (double ms = 0; ms < 120000; ms += 50) {
            const SeatPose pa = a.poseAt(ms);
            QCOMPARE(pa, b.poseAt(ms));
            if (ms < 5500)
                QCOMPARE(pa.column, 1);
            // Only columns 1 to 4 may be returned, whatever the seed's choices.
            QVERIFY(pa.column >= 1 && pa.column <= 4);
            fidgeting += pa.column != 1;
        }
        QVERIFY(fidgeting > 0);
        // Set back in time (a screenshot test pins the clock), the schedule starts over from there.
        QCOMPARE(a.poseAt(1000).column, 1);
    }

    void layout()
    {
        // Each room's slot list must match its desk count; the Vault has neither desks nor slots.
        QCOMPARE(deskSlots(Room::Strategy).size(), deskCount(Room::Strategy));
        QCOMPARE(deskSlots(Room::Execution).size(), deskCount(Room::Execution));
        QCOMPARE(deskSlots(Room::Vault).size(), 0);
        // Rooms share what the corridors leave: a 1000-pixel-wide inside gives 491 by 270.
        QCOMPARE(roomRect(Room::Vault, 1000), QRectF(509, 288, 491, 270));
        // Offsets from the bottom and right edges use the piece's natural size.
        const FurniturePiece bossDesk { Room::Strategy, "Boss-Desk", 32, false, 20, false, 20 };
        // The piece is 32 pixels across and set 20 in from the right and bottom edges of a 491 by
        // 270 room: 491 − 20 − 32 = 439 and 270 − 20 − 32 = 218.
        QCOMPARE(bossDesk.topLeft(491, 270), QPoint(439, 218));
        // Slots B and D share one ring position.
        QCOMPARE(ringPosition(1), ringPosition(3));
    }
};

// Runs the tests without a GUI application object, so no window system is needed.
QTEST_GUILESS_MAIN(tst_officerules)
#include "tst_officerules.moc"
