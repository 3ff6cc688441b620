/*
 * Defines the per-kind page table and the lookups that apply it. buildTable lists one PageRow per
 * PageKind, pairing each with a QML source, a title rule, a back-button rule and two function
 * pointers chosen from the small back and highlight helpers. pageTable checks once that the rows
 * are in enum order, so pageRow can index by the kind's integer value. headerTitle,
 * backButtonShown, backTarget and highlightedEntry each read that row and pass the caller's
 * PageFacts into the row's functions. backTarget consults backButtonShown first, because the row
 * targets only handle pages that show the button.
 */
#include "frame/layout/PageTable.h"

#include <QMetaEnum>

namespace tw::frame {

namespace {

// Pages whose feature has not landed yet show this empty page.
constexpr const char *pendingPage = "qrc:/Tarnwick/Layout/PendingPage.qml";
constexpr const char *taskPage = "qrc:/Tarnwick/Work/Tasks/TaskPage.qml";
constexpr const char *personalTasksPage = "qrc:/Tarnwick/Work/Tasks/PersonalTasksPage.qml";
constexpr const char *settingsPage = "qrc:/Tarnwick/Settings/SettingsPage.qml";
constexpr const char *flowTemplatesPage = "qrc:/Tarnwick/Work/Flows/FlowTemplatesPage.qml";
constexpr const char *flowTemplatePage = "qrc:/Tarnwick/Work/Flows/FlowTemplatePage.qml";
constexpr const char *flowRunPage = "qrc:/Tarnwick/Work/Flows/FlowRunPage.qml";
constexpr const char *projectsPage = "qrc:/Tarnwick/Work/Projects/ProjectsPage.qml";
constexpr const char *personalProjectsPage = "qrc:/Tarnwick/Work/Projects/PersonalProjectsPage.qml";
constexpr const char *areasPage = "qrc:/Tarnwick/Work/Projects/AreasPage.qml";
constexpr const char *areaPage = "qrc:/Tarnwick/Work/Projects/AreaPage.qml";
constexpr const char *projectPage = "qrc:/Tarnwick/Work/Projects/ProjectPage.qml";
constexpr const char *overviewPage = "qrc:/Tarnwick/Office/OverviewPage.qml";
constexpr const char *docsPage = "qrc:/Tarnwick/Docs/Library/DocsPage.qml";
constexpr const char *personalDocsPage = "qrc:/Tarnwick/Docs/Library/PersonalDocsPage.qml";
constexpr const char *docPage = "qrc:/Tarnwick/Docs/Page/DocPage.qml";
constexpr const char *businessContextPage = "qrc:/Tarnwick/Docs/Context/BusinessContextPage.qml";
constexpr const char *teammatesPage = "qrc:/Tarnwick/Agents/TeammatesPage.qml";
constexpr const char *teammatePage = "qrc:/Tarnwick/Agents/TeammatePage.qml";

using Facts = PageFacts;
using Previous = std::optional<Page>;

// A back target that ignores context, for rows whose back button always leads to one fixed page,
// such as an Area going back to Projects.
template <PageKind Target> Page backTo(const Page &, const Previous &, const Facts &)
{
    return Page::of(Target);
}

// Going back from a task uses what the stores know of its run. Absent facts lead to the dashboard,
// an empty run id (a task outside any run) leads to My tasks, and a run id such as "r1" leads to
// the FlowRun page with runId "r1".
Page backFromTask(const Page &, const Previous &, const Facts &facts)
{
    if (!facts.taskRunId)
        return Page::of(PageKind::Dashboard);
    if (facts.taskRunId->isEmpty())
        return Page::of(PageKind::PersonalTasks);
    Page run = Page::of(PageKind::FlowRun);
    run.runId = *facts.taskRunId;
    return run;
}

Page backFromRun(const Page &, const Previous &, const Facts &facts)
{
    if (!facts.runProjectId)
        return Page::of(PageKind::Dashboard);
    Page project = Page::of(PageKind::Project);
    project.projectId = *facts.runProjectId;
    return project;
}

// A personal project goes back to My projects even when it also has an area. Otherwise a project
// with a first area returns to that Area page, and an unknown project or one without an area falls
// back to the dashboard.
Page backFromProject(const Page &, const Previous &, const Facts &facts)
{
    if (facts.project && facts.project->personal)
        return Page::of(PageKind::PersonalProjects);
    if (facts.project && !facts.project->firstAreaId.isEmpty()) {
        Page area = Page::of(PageKind::Area);
        area.areaId = facts.project->firstAreaId;
        return area;
    }
    return Page::of(PageKind::Dashboard);
}

// Used by Projects, whose button shows only when the previous page is a project, so previous is
// set there; the dashboard covers an empty history.
Page backToPrevious(const Page &, const Previous &previous, const Facts &)
{
    return previous ? *previous : Page::of(PageKind::Dashboard);
}

// The back target and highlightDocScope both test isPersonalDocPath on the open file, so the back
// button and the sidebar agree.
Page backFromDoc(const Page &current, const Previous &, const Facts &)
{
    return Page::of(isPersonalDocPath(current.filePath) ? PageKind::PersonalDocs : PageKind::Docs);
}

std::optional<PageKind> highlightNone(const Page &, const Facts &)
{
    return std::nullopt;
}

template <PageKind Entry> std::optional<PageKind> highlight(const Page &, const Facts &)
{
    return Entry;
}

// Unknown projects highlight the Projects entry, as shared ones do.
std::optional<PageKind> highlightProjectScope(const Page &, const Facts &facts)
{
    return facts.project && facts.project->personal ? PageKind::PersonalProjects : PageKind::Projects;
}

std::optional<PageKind> highlightDocScope(const Page &current, const Facts &)
{
    return isPersonalDocPath(current.filePath) ? PageKind::PersonalDocs : PageKind::Docs;
}

QList<PageRow> buildTable()
{
    using K = PageKind;
    using T = TitleSource;
    using B = BackShown;
    const auto dashboard = backTo<K::Dashboard>;
    // Only the FlowRun row offers header views, and board, listed first, is its default.
    const QStringList runViews { QStringLiteral("board"), QStringLiteral("list"), QStringLiteral("doc") };
    // clang-format off
    QList<PageRow> rows {
    //  kind                 source       title        text                 edit   scrolls back        back target       sidebar entry
        { K::Dashboard,        pendingPage, T::Greeting,  "",                  false, false, B::Never,  dashboard,        highlight<K::Dashboard>, {} },
        { K::Overview,         overviewPage, T::Fixed,     "Overview",          false, true,  B::Never,  dashboard,        highlight<K::Overview>, {} },
        { K::Projects,         projectsPage, T::Fixed,      "Projects",          false, true,  B::AfterProject, backToPrevious, highlight<K::Projects>, {} },
        { K::PersonalProjects, personalProjectsPage, T::Fixed,     "My projects",       false, true,  B::Never,  dashboard,        highlight<K::PersonalProjects>, {} },
        { K::Areas,            areasPage,   T::Fixed,     "Areas",             false, true,  B::Never,  dashboard,        highlight<K::Areas>, {} },
        { K::Area,             areaPage,    T::Record,    "Area",              false, true,  B::Always, backTo<K::Projects>, highlight<K::Areas>, {} },
        { K::Project,          projectPage, T::Record,    "",                  true,  false, B::Always, backFromProject,  highlightProjectScope, {} },
        { K::FlowTemplates,    flowTemplatesPage, T::Fixed,     "Flows",             false, true,  B::Never,  dashboard,        highlight<K::FlowTemplates>, {} },
        { K::FlowTemplate,     flowTemplatePage, T::Record,    "Edit Workflow",     false, true,  B::Always, backTo<K::FlowTemplates>, highlightNone, {} },
        { K::FlowRun,          flowRunPage, T::Record,    "Workflow",          false, true,  B::Always, backFromRun,      highlightNone, runViews },
        { K::Task,             taskPage,    T::Record,    "",                  true,  true,  B::Always, backFromTask,     highlightNone, {} },
        { K::PersonalTasks,    personalTasksPage, T::Fixed, "My tasks",        false, false, B::Never,  dashboard,        highlight<K::PersonalTasks>, {} },
        { K::Teammates,        teammatesPage, T::Fixed,     "Teammates",         false, false, B::Never,  dashboard,        highlight<K::Teammates>, {} },
        { K::Teammate,         teammatePage, T::Record,    "Teammate",          false, true,  B::Always, backTo<K::Teammates>, highlight<K::Teammates>, {} },
        { K::Docs,             docsPage, T::Fixed,     "Docs",              false, true,  B::Never,  dashboard,        highlight<K::Docs>, {} },
        { K::PersonalDocs,     personalDocsPage, T::Fixed,     "My docs",           false, true,  B::Never,  dashboard,        highlight<K::PersonalDocs>, {} },
        { K::Doc,              docPage, T::NoteTitle, "",                  true,  true,  B::Always, backFromDoc,      highlightDocScope, {} },
        { K::BusinessContext,  businessContextPage, T::Fixed,     "Business Context",  false, true,  B::Never,  dashboard,        highlight<K::BusinessContext>, {} },
        { K::Settings,         settingsPage, T::Fixed,     "Settings",          false, true,  B::Never,  dashboard,        highlightNone, {} },
    };
    // clang-format on
    return rows;
}

} // namespace

const QList<PageRow> &pageTable()
{
    // Built on the first call, checked once and kept for the process, so every lookup shares one
    // list.
    static const QList<PageRow> table = [] {
        QList<PageRow> rows = buildTable();
        // One row per kind, in kind order, so a lookup is an index.
        const int kinds = QMetaEnum::fromType<PageKind>().keyCount();
        // In debug builds these asserts catch a missing, doubled or moved row. A PageKind without
        // a row, or a row out of order, would make pageRow return another kind's row.
        Q_ASSERT(rows.size() == kinds);
        for (int i = 0; i < rows.size(); ++i)
            Q_ASSERT(int(rows.at(i).kind) == i);
        return rows;
    }();
    return table;
}

const PageRow &pageRow(PageKind kind)
{
    // A direct index: kind Project (value 6) reads row 6, which holds only because the table keeps
    // enum order.
    return pageTable().at(int(kind));
}

QString headerTitle(const Page &page, const PageFacts &facts)
{
    const PageRow &row = pageRow(page.kind);
    switch (row.title) {
    case TitleSource::Greeting:
        return facts.greeting;
    case TitleSource::NoteTitle:
        return facts.noteTitle;
    case TitleSource::Fixed:
        return QString::fromUtf8(row.titleText);
    case TitleSource::Record:
        // An unknown record or an empty name shows the row's text, so a FlowRun page whose name is
        // unknown reads "Workflow".
        return facts.recordName && !facts.recordName->isEmpty() ? *facts.recordName
                                                                : QString::fromUtf8(row.titleText);
    }
    return {};
}

bool titleEditable(const Page &page)
{
    return pageRow(page.kind).titleEditable;
}

bool backButtonShown(const Page &current, const std::optional<Page> &previous)
{
    switch (pageRow(current.kind).back) {
    case BackShown::Never:
        return false;
    case BackShown::Always:
        return true;
    case BackShown::AfterProject:
        // Only Projects uses this: arriving from a project page gives a way back, while arriving
        // from the sidebar shows no button.
        return previous && previous->kind == PageKind::Project;
    }
    return false;
}

Page backTarget(const Page &current, const std::optional<Page> &previous, const PageFacts &facts)
{
    // Row functions assume their page shows the button, so hidden cases return the dashboard
    // without calling them.
    if (!backButtonShown(current, previous))
        return Page::of(PageKind::Dashboard);
    return pageRow(current.kind).backTarget(current, previous, facts);
}

std::optional<PageKind> highlightedEntry(const Page &current, const PageFacts &facts)
{
    // Task, FlowRun, FlowTemplate and Settings return no entry, so nothing in the sidebar is
    // highlighted for them.
    return pageRow(current.kind).highlight(current, facts);
}

} // namespace tw::frame
