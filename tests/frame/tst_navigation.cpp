// The layout's rules without a window: back rule and button, header titles, greeting, display
// name and initials, age and badge texts, shortcut table, sidebar highlights, the drag-strip
// boundary and the sync indicator.
#include "frame/layout/AgeText.h"
#include "frame/layout/DisplayName.h"
#include "frame/layout/DragStrip.h"
#include "frame/layout/Greeting.h"
#include "frame/layout/PageTable.h"
#include "frame/layout/ShortcutMap.h"
#include "frame/layout/SidebarEntries.h"
#include "frame/layout/SyncIndicator.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tw;
using namespace tw::frame;

// Q_DECLARE_METATYPE makes these types storable in a QVariant, which QTest::addColumn and QFETCH
// need in order to carry them as columns in the data tables below.
Q_DECLARE_METATYPE(tw::frame::Page)
Q_DECLARE_METATYPE(tw::frame::PageFacts)
Q_DECLARE_METATYPE(tw::frame::ShortcutAction)

namespace {

// The page kinds by the names the rows below use.
PageKind kindOf(const QString &key)
{
    // Built once on first call and shared by every later call. The keys are the page names the
    // data rows use, so a row can name a page in plain text instead of spelling out the enum
    // value.
    static const QHash<QString, PageKind> kinds {
        { QStringLiteral("dashboard"), PageKind::Dashboard },
        { QStringLiteral("overview"), PageKind::Overview },
        { QStringLiteral("projects"), PageKind::Projects },
        { QStringLiteral("personal-projects"), PageKind::PersonalProjects },
        { QStringLiteral("areas"), PageKind::Areas },
        { QStringLiteral("area"), PageKind::Area },
        { QStringLiteral("project"), PageKind::Project },
        { QStringLiteral("workflows"), PageKind::FlowTemplates },
        { QStringLiteral("workflow-template"), PageKind::FlowTemplate },
        { QStringLiteral("workflow"), PageKind::FlowRun },
        { QStringLiteral("task"), PageKind::Task },
        { QStringLiteral("personal-tasks"), PageKind::PersonalTasks },
        { QStringLiteral("teammates"), PageKind::Teammates },
        { QStringLiteral("teammate"), PageKind::Teammate },
        { QStringLiteral("docs"), PageKind::Docs },
        { QStringLiteral("personal-docs"), PageKind::PersonalDocs },
        { QStringLiteral("doc"), PageKind::Doc },
        { QStringLiteral("business-context"), PageKind::BusinessContext },
        { QStringLiteral("settings"), PageKind::Settings },
    };
    // A key missing from the table stops a debug build here. Without the assertion, value() would
    // quietly return a default-constructed PageKind and the row would test the wrong page.
    Q_ASSERT(kinds.contains(key));
    return kinds.value(key);
}

// Builds a page of the named kind and stores param in the one field that kind reads: task id, run
// id, project id, area id or file path. For every other kind param is ignored, so
// pageOf("settings", "x") equals pageOf("settings").
Page pageOf(const QString &kind, const QString &param = {})
{
    Page p = Page::of(kindOf(kind));
    // The comparisons use the text key, not the enum, so "workflow-template" never reaches the
    // runId branch that "workflow" takes.
    if (kind == QLatin1String("task"))
        p.taskId = param;
    else if (kind == QLatin1String("workflow"))
        p.runId = param;
    else if (kind == QLatin1String("project"))
        p.projectId = param;
    else if (kind == QLatin1String("area"))
        p.areaId = param;
    else if (kind == QLatin1String("doc"))
        p.filePath = param;
    return p;
}

// Fills only id, name and e-mail. The fourth member is value-initialised from empty braces.
model::WorkspaceUser user(const QString &id, const QString &name, const QString &email = {})
{
    return model::WorkspaceUser { id, name, email, {} };
}

} // namespace

// QtTest runs each slot once per row that its matching _data slot adds, and reports failures by
// row name. Slots without a _data partner, such as teammateTitle, run once.
class NavigationTest : public QObject {
    Q_OBJECT
private slots:
    void backTarget_data();
    void backTarget();
    void backShown_data();
    void backShown();
    void headerTitles_data();
    void headerTitles();
    void greetingText_data();
    void greetingText();
    void displayNames_data();
    void displayNames();
    void initials_data();
    void initials();
    void teammateTitle();
    void ages_data();
    void ages();
    void badge_data();
    void badge();
    void shortcuts_data();
    void shortcuts();
    void highlights_data();
    void highlights();
    void dragStripBoundary_data();
    void dragStripBoundary();
    void syncIndicator();
};

// Each row gives the current page, an optional id for a previous project page, the facts known
// about the current record, and the page the back action should open.
void NavigationTest::backTarget_data()
{
    QTest::addColumn<Page>("current");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<PageFacts>("facts");
    QTest::addColumn<Page>("expected");

    PageFacts runTask;
    runTask.taskRunId = QStringLiteral("run-1");
    PageFacts personalTask;
    // Assigning an empty run id is not the same as leaving it unset. The rows expect a task known
    // to have no run to go back to the personal task list, and an unknown task to go back to the
    // dashboard.
    personalTask.taskRunId = QString();
    PageFacts knownRun;
    knownRun.runProjectId = QStringLiteral("proj-1");
    PageFacts personalProject;
    // The first field is the personal flag and the second is the area id. "personal project" sets
    // the flag, so it goes to personal projects even though it also has an area.
    personalProject.project = PageFacts::ProjectFacts { true, QStringLiteral("area-1") };
    PageFacts areaProject;
    areaProject.project = PageFacts::ProjectFacts { false, QStringLiteral("area-1") };
    PageFacts barenProject;
    barenProject.project = PageFacts::ProjectFacts { false, QString() };

    // A task whose facts carry a run id goes back to that run, so the expected page carries
    // "run-1" in its runId.
    QTest::newRow("task of a run") << pageOf("task", "t") << QString() << runTask
                                   << pageOf("workflow", "run-1");
    QTest::newRow("personal task") << pageOf("task", "t") << QString() << personalTask
                                   << pageOf("personal-tasks");
    QTest::newRow("unknown task") << pageOf("task", "t") << QString() << PageFacts() << pageOf("dashboard");
    QTest::newRow("known run") << pageOf("workflow", "r") << QString() << knownRun
                               << pageOf("project", "proj-1");
    QTest::newRow("unknown run") << pageOf("workflow", "r") << QString() << PageFacts()
                                 << pageOf("dashboard");
    QTest::newRow("personal project")
        << pageOf("project", "p") << QString() << personalProject << pageOf("personal-projects");
    QTest::newRow("project with area")
        << pageOf("project", "p") << QString() << areaProject << pageOf("area", "area-1");
    QTest::newRow("project without area")
        << pageOf("project", "p") << QString() << barenProject << pageOf("dashboard");
    // Only the projects list looks at the previous page. It returns to the project that was open
    // before it, and to the dashboard when there was none.
    QTest::newRow("projects after project")
        << pageOf("projects") << QStringLiteral("proj-9") << PageFacts() << pageOf("project", "proj-9");
    QTest::newRow("projects after other")
        << pageOf("projects") << QString() << PageFacts() << pageOf("dashboard");
    QTest::newRow("area") << pageOf("area", "a") << QString() << PageFacts() << pageOf("projects");
    QTest::newRow("template") << pageOf("workflow-template") << QString() << PageFacts()
                              << pageOf("workflows");
    QTest::newRow("teammate") << pageOf("teammate") << QString() << PageFacts() << pageOf("teammates");
    // Doc pages choose their list from the file path. A "Personal" folder sends the page to
    // personal docs, any other path to workspace docs.
    QTest::newRow("personal doc") << pageOf("doc", "/v/Personal/a.md") << QString() << PageFacts()
                                  << pageOf("personal-docs");
    // Backslash separators count the same as forward slashes, so Windows-style paths are classed
    // the same way.
    QTest::newRow("personal doc, backslashes")
        << pageOf("doc", "C:\\v\\Personal\\a.md") << QString() << PageFacts() << pageOf("personal-docs");
    QTest::newRow("workspace doc") << pageOf("doc", "/v/Acme/Docs/a.md") << QString() << PageFacts()
                                   << pageOf("docs");
    // "Personal" has to be a whole path segment. A file name that merely starts with it still
    // counts as a workspace doc.
    QTest::newRow("'Personal' without slashes")
        << pageOf("doc", "/v/Personalities.md") << QString() << PageFacts() << pageOf("docs");
    QTest::newRow("anything else") << pageOf("settings") << QString() << PageFacts() << pageOf("dashboard");
}

// Runs one row of the table. An empty "previous" means there was no earlier page, so nullopt is
// passed on.
void NavigationTest::backTarget()
{
    QFETCH(Page, current);
    QFETCH(QString, previous);
    QFETCH(PageFacts, facts);
    QFETCH(Page, expected);
    // When a previous page exists it is always a project page whose id is the "previous" text.
    // That matches the only row that uses one, "projects after project".
    std::optional<Page> before;
    if (!previous.isEmpty())
        before = pageOf("project", previous);
    QCOMPARE(frame::backTarget(current, before, facts), expected);
}

void NavigationTest::backShown_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<bool>("shown");
    // Each listed kind gets its own row named after the kind. With no previous page, detail pages
    // show the back button and top-level pages do not.
    for (const char *kind : { "task", "area", "project", "workflow", "workflow-template", "teammate", "doc" })
        QTest::newRow(kind) << QString::fromLatin1(kind) << QString() << true;
    for (const char *kind : { "dashboard", "projects", "docs", "settings", "personal-tasks" })
        QTest::newRow(kind) << QString::fromLatin1(kind) << QString() << false;
    // On the projects list the button depends on the previous page's kind: it shows after a
    // project and stays hidden after an area.
    QTest::newRow("projects after project")
        << QStringLiteral("projects") << QStringLiteral("project") << true;
    QTest::newRow("projects after area") << QStringLiteral("projects") << QStringLiteral("area") << false;
}

void NavigationTest::backShown()
{
    QFETCH(QString, kind);
    QFETCH(QString, previous);
    QFETCH(bool, shown);
    std::optional<Page> before;
    if (!previous.isEmpty())
        before = Page::of(kindOf(previous));
    // Both pages are built by kind alone with no ids, so this test covers the kind-based rule and
    // nothing that depends on a record.
    QCOMPARE(backButtonShown(Page::of(kindOf(kind)), before), shown);
}

void NavigationTest::headerTitles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("recordName"); // "-" for an unknown record
    QTest::addColumn<QString>("expected");
    // headerTitles supplies the same greeting and note title for every row. The dashboard row
    // therefore expects that greeting back unchanged.
    QTest::newRow("dashboard") << "dashboard"
                               << "-"
                               << "Good day, Ada";
    QTest::newRow("business") << "business-context"
                              << "-"
                              << "Business Context";
    QTest::newRow("flows") << "workflows"
                           << "-"
                           << "Flows";
    QTest::newRow("my tasks") << "personal-tasks"
                              << "-"
                              << "My tasks";
    QTest::newRow("known area") << "area"
                                << "Growth"
                                << "Growth";
    QTest::newRow("unknown area") << "area"
                                  << "-"
                                  << "Area";
    QTest::newRow("unknown template") << "workflow-template"
                                      << "-"
                                      << "Edit Workflow";
    QTest::newRow("unknown run") << "workflow"
                                 << "-"
                                 << "Workflow";
    QTest::newRow("unknown teammate") << "teammate"
                                      << "-"
                                      << "Teammate";
    // An unknown task or project gets an empty title, while other unknown records fall back to a
    // fixed word such as "Area" or "Teammate".
    QTest::newRow("unknown task") << "task"
                                  << "-"
                                  << "";
    QTest::newRow("unknown project") << "project"
                                     << "-"
                                     << "";
    QTest::newRow("known project") << "project"
                                   << "Launch"
                                   << "Launch";
    QTest::newRow("doc") << "doc"
                         << "-"
                         << "Minutes";
}

// Only a known record sets recordName. The doc row shows that the note title, not recordName,
// names a doc page.
void NavigationTest::headerTitles()
{
    QFETCH(QString, kind);
    QFETCH(QString, recordName);
    QFETCH(QString, expected);
    PageFacts facts;
    facts.greeting = QStringLiteral("Good day, Ada");
    facts.noteTitle = QStringLiteral("Minutes");
    // Because "-" leaves recordName unset, a blank title in a "known" row could never be mistaken
    // for a missing record.
    if (recordName != QLatin1String("-"))
        facts.recordName = recordName;
    QCOMPARE(headerTitle(Page::of(kindOf(kind)), facts), expected);
}

void NavigationTest::greetingText_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<QString>("expected");
    // The hour boundaries are before 12:00 for morning, 12:00 to 16:59 for afternoon and 17:00
    // onward for evening. 11:59:59 and 16:59 check the last moment of each span.
    QTest::newRow("midnight") << QTime(0, 0) << "Ada" << QStringList() << "Good morning, Ada";
    QTest::newRow("11:59") << QTime(11, 59, 59) << "Ada" << QStringList() << "Good morning, Ada";
    QTest::newRow("noon") << QTime(12, 0) << "Ada" << QStringList() << "Good afternoon, Ada";
    QTest::newRow("16:59") << QTime(16, 59) << "Ada" << QStringList() << "Good afternoon, Ada";
    QTest::newRow("17:00") << QTime(17, 0) << "Ada" << QStringList() << "Good evening, Ada";
    // A first name of only spaces counts as missing, so the first word of the first listed user's
    // name is used. Here that gives "Grace".
    QTest::newRow("user's first word")
        << QTime(9, 0) << "  " << QStringList { "Grace Hopper", "Bob" } << "Good morning, Grace";
    // With no first name and no users, the greeting falls back to "there".
    QTest::newRow("there") << QTime(20, 0) << "" << QStringList() << "Good evening, there";
}

void NavigationTest::greetingText()
{
    QFETCH(QTime, time);
    QFETCH(QString, firstName);
    QFETCH(QStringList, users);
    QFETCH(QString, expected);
    QCOMPARE(greeting(time, firstName, users), expected);
}

void NavigationTest::displayNames_data()
{
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first name") << "Ada"
                                << "Ada Lovelace"
                                << "ada@x.io" << true << "Ada";
    // The fallback order runs first name (blank only if it is just whitespace), then full name,
    // then the listed user with the same id, then the part of the e-mail before the @, then "You".
    QTest::newRow("full name") << " "
                               << "Ada Lovelace"
                               << "ada@x.io" << true << "Ada Lovelace";
    // The matching user is found by id, not by position. The list below puts "u-2" first, yet
    // "u-1" still yields "Ada L.".
    QTest::newRow("matching user") << ""
                                   << ""
                                   << "ada@x.io" << true << "Ada L.";
    // With no names and no list, the e-mail is cut at the @, leaving "ada".
    QTest::newRow("e-mail") << ""
                            << ""
                            << "ada@x.io" << false << "ada";
    QTest::newRow("you") << ""
                         << ""
                         << "" << false << "You";
}

// The signed-in user always has id "u-1", so only the "listed" rows can find a match in the list.
void NavigationTest::displayNames()
{
    QFETCH(QString, firstName);
    QFETCH(QString, fullName);
    QFETCH(QString, email);
    QFETCH(bool, listed);
    QFETCH(QString, expected);
    QList<model::WorkspaceUser> users;
    // The order is deliberate. The matching entry is second, so a lookup that simply took the
    // first entry would return "Bob Other" and fail the "matching user" row.
    if (listed)
        users = { user("u-2", "Bob Other"), user("u-1", "Ada L.") };
    // SignedInUser is built from its fields in order: id, first name, full name, e-mail.
    QCOMPARE(displayName(SignedInUser { "u-1", firstName, fullName, email }, users), expected);
    // Without a match the first listed user names them.
    if (listed && firstName.trimmed().isEmpty() && fullName.isEmpty())
        QCOMPARE(displayName(SignedInUser { "u-9", {}, {}, email }, users), QStringLiteral("Bob Other"));
}

void NavigationTest::initials_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two words") << "ada lovelace"
                               << "AL";
    // Only the first two words count, and each letter is upper-cased, so "Mary Ann Evans" gives
    // "MA".
    QTest::newRow("three words") << "Mary Ann Evans"
                                 << "MA";
    QTest::newRow("one word") << "ada"
                              << "A";
    QTest::newRow("extra spaces") << "  grace   hopper "
                                  << "GH";
    // A name with no letters besides spaces yields "?" instead of an empty string.
    QTest::newRow("none") << "   "
                          << "?";
}

void NavigationTest::initials()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(initialsOf(name), expected);
}

void NavigationTest::teammateTitle()
{
    // The first user's listed name differs from the signed-in names, so each check shows which
    // source the title came from.
    const QList<model::WorkspaceUser> users { user("u-1", "ada.l"), user("u-2", "Bob") };
    // For the signed-in user's own id, the title is the trimmed first name, then the full name,
    // then the listed name. The three checks step through that order.
    QCOMPARE(humanTeammateTitle("u-1", SignedInUser { "u-1", " Ada ", "Ada L", {} }, users),
        QStringLiteral("Ada"));
    QCOMPARE(
        humanTeammateTitle("u-1", SignedInUser { "u-1", "", "Ada L", {} }, users), QStringLiteral("Ada L"));
    QCOMPARE(humanTeammateTitle("u-1", SignedInUser { "u-1", "", "", {} }, users), QStringLiteral("ada.l"));
    QCOMPARE(humanTeammateTitle("u-2", SignedInUser { "u-1", "Ada", "", {} }, users), QStringLiteral("Bob"));
    // An id that is neither the signed-in user nor in the list gives an empty string.
    QCOMPARE(humanTeammateTitle("u-3", SignedInUser { "u-1", "Ada", "", {} }, users), QString());
}

void NavigationTest::ages_data()
{
    QTest::addColumn<qint64>("secondsAgo");
    QTest::addColumn<QString>("expected");
    // Whole units are floored. 59 s is under a minute, 3599 s is 59.98 minutes and shows "59m",
    // and 86399 s shows "23h".
    QTest::newRow("0 s") << qint64(0) << "just now";
    QTest::newRow("59 s") << qint64(59) << "just now";
    QTest::newRow("60 s") << qint64(60) << "1m ago";
    QTest::newRow("59 min 59 s") << qint64(3599) << "59m ago";
    QTest::newRow("1 h") << qint64(3600) << "1h ago";
    QTest::newRow("23 h 59 min") << qint64(86399) << "23h ago";
    QTest::newRow("1 day") << qint64(86400) << "yesterday";
    // 86400 × 2 − 1 = 172799 s is still "yesterday". At 172800 s the text switches to a day count,
    // "2d ago".
    QTest::newRow("1 day 23 h") << qint64(86400 * 2 - 1) << "yesterday";
    QTest::newRow("2 days") << qint64(86400 * 2) << "2d ago";
    // A time 300 s in the future gives a negative age, and it reads "just now" rather than a
    // negative count.
    QTest::newRow("future") << qint64(-300) << "just now";
}

void NavigationTest::ages()
{
    QFETCH(qint64, secondsAgo);
    QFETCH(QString, expected);
    // A fixed UTC instant makes each row independent of the machine's clock and time zone.
    const QDateTime now(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    QCOMPARE(ageText(now.addSecs(-secondsAgo), now), expected);
    // An invalid QDateTime, meaning no timestamp, also reads "just now". It is checked once per
    // row, which is harmless.
    QCOMPARE(ageText(QDateTime(), now), QStringLiteral("just now"));
}

void NavigationTest::badge_data()
{
    QTest::addColumn<int>("unread");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << 0 << "";
    QTest::newRow("one") << 1 << "1";
    QTest::newRow("99") << 99 << "99";
    // Counts of 100 and above are capped at "99+". Zero gives an empty badge, so nothing is drawn.
    QTest::newRow("100") << 100 << "99+";
    QTest::newRow("150") << 150 << "99+";
}

void NavigationTest::badge()
{
    QFETCH(int, unread);
    QFETCH(QString, expected);
    QCOMPARE(badgeText(unread), expected);
}

void NavigationTest::shortcuts_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<ShortcutAction>("action");
    // On macOS Qt reports the Command key as ControlModifier by default, so ctrl here stands for ⌘
    // in the row names.
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // [ toggles the sidebar with or without Shift. Shift+[ also arrives as { on common layouts, so
    // that code is mapped too.
    QTest::newRow("⌘[") << int(Qt::Key_BracketLeft) << ctrl << ShortcutAction::ToggleSidebar;
    QTest::newRow("⌘⇧[") << int(Qt::Key_BracketLeft) << ctrlShift << ShortcutAction::ToggleSidebar;
    QTest::newRow("⌘⇧{") << int(Qt::Key_BraceLeft) << ctrlShift << ShortcutAction::ToggleSidebar;
    QTest::newRow("⌘K") << int(Qt::Key_K) << ctrl << ShortcutAction::TogglePalette;
    // Adding Shift can change the action or remove it. ⌘T makes a new task but ⌘⇧T opens
    // teammates, while ⌘⇧K, ⌘⇧, and ⌘⇧/ do nothing.
    QTest::newRow("⌘⇧K") << int(Qt::Key_K) << ctrlShift << ShortcutAction::None;
    QTest::newRow("⌘T") << int(Qt::Key_T) << ctrl << ShortcutAction::NewTask;
    QTest::newRow("⌘⇧T") << int(Qt::Key_T) << ctrlShift << ShortcutAction::GoTeammates;
    QTest::newRow("⌘,") << int(Qt::Key_Comma) << ctrl << ShortcutAction::OpenSettings;
    QTest::newRow("⌘⇧,") << int(Qt::Key_Comma) << ctrlShift << ShortcutAction::None;
    QTest::newRow("⌘/") << int(Qt::Key_Slash) << ctrl << ShortcutAction::ToggleShortcutSheet;
    QTest::newRow("⌘⇧/") << int(Qt::Key_Slash) << ctrlShift << ShortcutAction::None;
    QTest::newRow("⌘⇧H") << int(Qt::Key_H) << ctrlShift << ShortcutAction::GoDashboard;
    QTest::newRow("⌘⇧O") << int(Qt::Key_O) << ctrlShift << ShortcutAction::GoOverview;
    QTest::newRow("⌘⇧P") << int(Qt::Key_P) << ctrlShift << ShortcutAction::GoProjects;
    QTest::newRow("⌘⇧W") << int(Qt::Key_W) << ctrlShift << ShortcutAction::GoWorkflows;
    QTest::newRow("⌘⇧D") << int(Qt::Key_D) << ctrlShift << ShortcutAction::GoDocs;
    QTest::newRow("⌘⇧B") << int(Qt::Key_B) << ctrlShift << ShortcutAction::GoBusiness;
    QTest::newRow("⌘H") << int(Qt::Key_H) << ctrl << ShortcutAction::None;
    QTest::newRow("⇧H") << int(Qt::Key_H) << Qt::KeyboardModifiers(Qt::ShiftModifier) << ShortcutAction::None;
    QTest::newRow("K") << int(Qt::Key_K) << Qt::KeyboardModifiers() << ShortcutAction::None;
    // An extra Alt turns ⌘K into no action, so surplus modifiers cause a mismatch rather than
    // being ignored.
    QTest::newRow("⌘⌥K") << int(Qt::Key_K) << (ctrl | Qt::AltModifier) << ShortcutAction::None;
}

void NavigationTest::shortcuts()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(ShortcutAction, action);
    QCOMPARE(shortcutAction(key, modifiers), action);
}

// Each row gives the page, whether an open project is personal, and the sidebar entry expected to
// be lit. An empty entry means no entry at all.
void NavigationTest::highlights_data()
{
    QTest::addColumn<Page>("current");
    QTest::addColumn<bool>("personalProject");
    QTest::addColumn<QString>("entry");
    QTest::newRow("own page") << pageOf("workflows") << false << "workflows";
    QTest::newRow("workspace project") << pageOf("project", "p") << false << "projects";
    QTest::newRow("personal project") << pageOf("project", "p") << true << "personal-projects";
    QTest::newRow("workspace doc") << pageOf("doc", "/v/Acme/a.md") << false << "docs";
    QTest::newRow("personal doc") << pageOf("doc", "/v/Personal/a.md") << false << "personal-docs";
    QTest::newRow("area") << pageOf("area", "a") << false << "areas";
    QTest::newRow("teammate") << pageOf("teammate") << false << "teammates";
    // Task pages and settings light no sidebar entry, and both expect nullopt.
    QTest::newRow("task: none") << pageOf("task", "t") << false << "";
    QTest::newRow("settings: none") << pageOf("settings") << false << "";
}

void NavigationTest::highlights()
{
    QFETCH(Page, current);
    QFETCH(bool, personalProject);
    QFETCH(QString, entry);
    PageFacts facts;
    // Only project pages get project facts. The other rows show that docs pick their entry from
    // the path alone.
    if (current.kind == PageKind::Project)
        facts.project = PageFacts::ProjectFacts { personalProject, QString() };
    const std::optional<PageKind> lit = highlightedEntry(current, facts);
    // The expected value is built with the same kindOf table, so the row text and the enum stay in
    // step.
    QCOMPARE(lit, entry.isEmpty() ? std::nullopt : std::optional<PageKind>(kindOf(entry)));
}

void NavigationTest::dragStripBoundary_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<qreal>("y");
    QTest::addColumn<bool>("interactive");
    QTest::addColumn<bool>("moves");
    // Left presses at or above y 56 on a non-control area start a window move. 56.5 already falls
    // outside, so the limit is y ≤ 56, not y < 57.
    QTest::newRow("top") << int(Qt::LeftButton) << 0.0 << false << true;
    QTest::newRow("56") << int(Qt::LeftButton) << 56.0 << false << true;
    QTest::newRow("56.5") << int(Qt::LeftButton) << 56.5 << false << false;
    QTest::newRow("57") << int(Qt::LeftButton) << 57.0 << false << false;
    // A press over an interactive control never moves the window, even inside the strip.
    QTest::newRow("on a control") << int(Qt::LeftButton) << 20.0 << true << false;
    // Only the left button starts a move.
    QTest::newRow("right button") << int(Qt::RightButton) << 20.0 << false << false;
}

void NavigationTest::dragStripBoundary()
{
    QFETCH(int, button);
    QFETCH(qreal, y);
    QFETCH(bool, interactive);
    QFETCH(bool, moves);
    QCOMPARE(startsWindowMove(Qt::MouseButton(button), y, interactive), moves);
}

// A single indicator is driven through a series of steps, so each check depends on the setters
// called before it.
void NavigationTest::syncIndicator()
{
    SyncIndicator sync;
    QCOMPARE(sync.mode(), QString());
    sync.setPhase(QStringLiteral("uploading"));
    // Until setConfigured(true), the phase is ignored and the mode stays empty.
    QCOMPARE(sync.mode(), QString()); // not configured: nothing at all
    sync.setConfigured(true);
    // When configured but with no key held, the mode is "locked" and a click opens settings.
    QCOMPARE(sync.mode(), QStringLiteral("locked"));
    QCOMPARE(sync.tooltip(), QStringLiteral("Sync locked — click to unlock"));
    QVERIFY(sync.opensSettings());
    // Holding the key turns an "uploading" phase into "syncing", and a click no longer opens
    // settings.
    sync.setKeyHeld(true);
    QCOMPARE(sync.mode(), QStringLiteral("syncing"));
    QCOMPARE(sync.tooltip(), QStringLiteral("Syncing vault…"));
    QVERIFY(!sync.opensSettings());
    // Without an error message the tooltip says "unknown". Once a message is set it shows that
    // text, and a click opens settings again.
    sync.setPhase(QStringLiteral("error"));
    QCOMPARE(sync.tooltip(), QStringLiteral("Sync error — unknown"));
    sync.setErrorMessage(QStringLiteral("quota exceeded"));
    QCOMPARE(sync.tooltip(), QStringLiteral("Sync error — quota exceeded"));
    QVERIFY(sync.opensSettings());

    // "done" shows the check mark until the hold timer runs out, then nothing.
    sync.setPhase(QStringLiteral("done"));
    QCOMPARE(sync.mode(), QStringLiteral("done"));
    QCOMPARE(sync.tooltip(), QStringLiteral("Vault synced"));
    // Entering "done" starts the single hold timer with an interval of doneShownMs.
    QVERIFY(sync.doneTimer().isActive());
    QCOMPARE(sync.doneTimer().interval(), SyncIndicator::doneShownMs);
    QSignalSpy changed(&sync, &SyncIndicator::changed);
    // wait() returns true once changed is emitted. It allows three times the hold so a slow event
    // loop does not fail the test, and afterwards the mode is empty again.
    QVERIFY(changed.wait(SyncIndicator::doneShownMs * 3));
    QCOMPARE(sync.mode(), QString());
    // A new run before the time is up takes the check mark away at once.
    sync.setPhase(QStringLiteral("scanning"));
    // Going from done straight to scanning must stop the timer, so no stale expiry clears the mode
    // later. With the key still held, the mode becomes "syncing".
    sync.setPhase(QStringLiteral("done"));
    sync.setPhase(QStringLiteral("scanning"));
    QVERIFY(!sync.doneTimer().isActive());
    QCOMPARE(sync.mode(), QStringLiteral("syncing"));
}

// QTEST_GUILESS_MAIN creates a QCoreApplication with no windows. Its event loop lets
// QSignalSpy::wait deliver the timer. The .moc include is needed because Q_OBJECT is declared in
// this .cpp file.
QTEST_GUILESS_MAIN(NavigationTest)
#include "tst_navigation.moc"
