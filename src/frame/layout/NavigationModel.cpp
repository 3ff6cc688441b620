/*
 * Keeps the current and previous page, and answers the header and sidebar questions about the
 * current page by handing it to the page-table rules together with facts read from the stores.
 * Every store change to a record the header may name (task, project, area, template, run, agent,
 * note title, members) re-emits titleChanged, so the title is read again. Apart from reset(),
 * navigateTo() is where the page moves: it remembers the old page, clears the scroll flag and
 * keeps the header view only if the new page offers it. commitTitle() writes an edited title to
 * the store that owns the record.
 */
#include "frame/layout/NavigationModel.h"

#include "frame/layout/Greeting.h"
#include "model/stores/Stores.h"
#include "work/projects/ProjectActions.h"

namespace tw::frame {

NavigationModel::NavigationModel(stores::Stores &stores, QObject *parent)
    : QObject(parent)
    , m_stores(stores)
{
    // Record names shown in the title follow their records.
    connect(&stores.tasks(), &stores::TaskStore::taskChanged, this, &NavigationModel::titleChanged);
    connect(&stores.projects(), &stores::ProjectStore::projectChanged, this, &NavigationModel::titleChanged);
    connect(&stores.projects(), &stores::ProjectStore::areaChanged, this, &NavigationModel::titleChanged);
    connect(
        &stores.templates(), &stores::TemplateStore::templateChanged, this, &NavigationModel::titleChanged);
    connect(&stores.runs(), &stores::RunStore::runChanged, this, &NavigationModel::titleChanged);
    connect(&stores.agents(), &stores::AgentStore::agentChanged, this, &NavigationModel::titleChanged);
    connect(&stores.agents(), &stores::AgentStore::agentsReset, this, &NavigationModel::titleChanged);
    connect(
        &stores.vault(), &stores::VaultStore::currentNoteTitleChanged, this, &NavigationModel::titleChanged);
    connect(
        &stores.workspaces(), &stores::WorkspaceStore::membersReset, this, &NavigationModel::titleChanged);
}

void NavigationModel::setSignedInUser(const SignedInUser &user)
{
    m_user = user;
    emit titleChanged();
}

void NavigationModel::reset()
{
    // Page() is the dashboard with no parameters, and dropping the previous page leaves nothing
    // behind it. All four signals fire even if nothing changed.
    m_page = Page();
    m_previous.reset();
    m_scrolled = false;
    // value(0) is the first header view, or an empty string when the page has none.
    m_headerView = headerViews().value(0);
    emit pageChanged();
    emit titleChanged();
    emit scrolledChanged();
    emit headerViewChanged();
}

void NavigationModel::navigateTo(const Page &page)
{
    // Equal means the same kind and the same parameters, so reopening the current page does not
    // make the previous page point at itself.
    if (page == m_page)
        return;
    // There is only one step of history, so the earlier previous page is lost here.
    m_previous = m_page;
    m_page = page;
    m_scrolled = false;
    // A page of the same kind keeps the chosen view (run to run); any other starts at the first.
    if (!headerViews().contains(m_headerView))
        m_headerView = headerViews().value(0);
    emit pageChanged();
    emit titleChanged();
    emit scrolledChanged();
    emit headerViewChanged();
}

void NavigationModel::navigate(PageKind kind, const QVariantMap &params)
{
    navigateTo(Page::fromMap(kind, params));
}

void NavigationModel::navigateByName(const QString &kind, const QVariantMap &params)
{
    if (const auto named = pageKindNamed(kind))
        navigateTo(Page::fromMap(*named, params));
}

void NavigationModel::goBack()
{
    // backTarget() chooses from the current page, the previous page and the facts. The result goes
    // through navigateTo(), so the page being left becomes the new previous page.
    navigateTo(backTarget(m_page, m_previous, facts()));
}

QUrl NavigationModel::pageSource() const
{
    return QUrl(QString::fromUtf8(pageRow(m_page.kind).source));
}

QString NavigationModel::headerTitle() const
{
    return frame::headerTitle(m_page, facts());
}

bool NavigationModel::titleEditable() const
{
    return frame::titleEditable(m_page);
}

bool NavigationModel::backVisible() const
{
    return backButtonShown(m_page, m_previous);
}

int NavigationModel::highlightedEntry() const
{
    const std::optional<PageKind> entry = frame::highlightedEntry(m_page, facts());
    // The PageKind is returned as its integer value for QML, with -1 when no entry is highlighted.
    return entry ? int(*entry) : -1;
}

bool NavigationModel::pageScrolls() const
{
    return pageRow(m_page.kind).scrolls;
}

void NavigationModel::setScrolled(bool value)
{
    if (value == m_scrolled)
        return;
    m_scrolled = value;
    emit scrolledChanged();
}

QStringList NavigationModel::headerViews() const
{
    return pageRow(m_page.kind).headerViews;
}

void NavigationModel::setHeaderView(const QString &view)
{
    // Views the current page does not offer are ignored, so the chosen view stays one of the
    // page's views or empty.
    if (view == m_headerView || !headerViews().contains(view))
        return;
    m_headerView = view;
    emit headerViewChanged();
}

bool NavigationModel::projectIsPersonal(const QString &projectId) const
{
    const auto *project = m_stores.projects().findProject(projectId);
    // A project counts as personal by either its scope or its workspace id, and an unknown id is
    // never personal.
    return project
        && (project->scope == QLatin1String("personal") || project->workspaceId == QLatin1String("personal"));
}

PageFacts NavigationModel::facts() const
{
    PageFacts facts;
    // Copies a name through a pointer to member only when the record exists, so a missing record
    // leaves recordName empty.
    const auto nameOf = [&facts](const auto *record, auto member) {
        if (record)
            facts.recordName = record->*member;
    };
    switch (m_page.kind) {
    case PageKind::Dashboard: {
        QStringList names;
        for (const model::WorkspaceUser &user : m_stores.workspaces().users())
            names << user.name;
        // The greeting's time of day comes from the store's clock.
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_stores.clock().nowMs());
        facts.greeting = greeting(now.time(), m_user.firstName, names);
        break;
    }
    case PageKind::Project:
        if (const auto *project = m_stores.projects().findProject(m_page.projectId)) {
            facts.recordName = project->name;
            // areaIds.value(0) is the project's first area, or empty when it has none.
            facts.project
                = PageFacts::ProjectFacts { projectIsPersonal(project->id), project->areaIds.value(0) };
        }
        break;
    case PageKind::Area:
        nameOf(m_stores.projects().findArea(m_page.areaId), &model::Area::name);
        break;
    case PageKind::FlowTemplate:
        nameOf(m_stores.templates().findById(m_page.templateId), &model::FlowTemplate::name);
        break;
    case PageKind::FlowRun:
        if (const auto *run = m_stores.runs().findById(m_page.runId)) {
            facts.recordName = run->name;
            facts.runProjectId = run->projectId;
        }
        break;
    case PageKind::Task:
        if (const auto *task = m_stores.tasks().findById(m_page.taskId)) {
            facts.recordName = task->title;
            facts.taskRunId = task->workflowRunId;
        }
        break;
    case PageKind::Teammate:
        // Agents are looked up by id; any other teammate type is titled as a human from the
        // signed-in user and the workspace users.
        if (m_page.teammateType == QLatin1String("agent"))
            nameOf(m_stores.agents().findAgent(m_page.teammateId), &model::Agent::name);
        else
            facts.recordName = humanTeammateTitle(m_page.teammateId, m_user, m_stores.workspaces().users());
        break;
    case PageKind::Doc:
        // A document's title comes from the vault's current note, not from the page's filePath.
        facts.noteTitle = m_stores.vault().currentNoteTitle();
        break;
    default:
        break;
    }
    return facts;
}

QString NavigationModel::commitTitle(const QString &text)
{
    // The old title is read first so every refusal can return it, and a blank or unchanged edit
    // writes nothing.
    const QString old = headerTitle();
    const QString title = text.trimmed();
    if (!titleEditable() || title.isEmpty() || title == old)
        return old;
    if (m_page.kind == PageKind::Task) {
        // A task that no longer exists refuses the edit.
        if (!m_stores.tasks().findById(m_page.taskId))
            return old;
        stores::TaskChanges changes;
        changes.title = title;
        m_stores.tasks().updateTask(m_page.taskId, changes);
    } else if (m_page.kind == PageKind::Project) {
        const model::Project *project = m_stores.projects().findProject(m_page.projectId);
        if (!project)
            return old;
        // A name whose folder another project (or the user) already has is refused: the folder
        // could not move there, and the project would then be looked for in the other's folder.
        projects::ProjectActions actions;
        actions.setStores(&m_stores);
        // The name check gets the project's own scope and id along with the new title; any problem
        // text means refusal.
        const QString scope
            = project->isPersonal() ? QStringLiteral("personal") : QStringLiteral("workspace");
        if (!actions.nameProblem(title, scope, project->id).isEmpty())
            return old;
        m_stores.renameProject(m_page.projectId, title);
    } else {
        // Any other editable page has the title stored as the vault's pending note title.
        m_stores.vault().setPendingNoteTitle(title);
    }
    // Emitted so the header rereads the title at once; the store signals connected in the
    // constructor may emit it as well.
    emit titleChanged();
    return title;
}

} // namespace tw::frame
