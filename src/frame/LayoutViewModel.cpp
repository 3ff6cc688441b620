/*
 * Holds the shell's view state (current and previous page, sidebar and panel toggles, the new-task
 * sheet) and answers the header, sidebar and notification panel from the stores. Every change of
 * page goes through navigateTo, which records the previous page and resets per-page state before
 * signalling. goBack gathers facts for the back rule and navigates to the page it picks. Store
 * signals are forwarded as this object's change signals so QML rereads the derived properties. It
 * also filters the attached window's events, so shortcuts run before the focused item sees the key
 * and presses in the drag strip start a window move.
 */
#include "frame/LayoutViewModel.h"

#include "frame/AgeText.h"
#include "frame/BackRule.h"
#include "frame/DragStrip.h"
#include "frame/Greeting.h"
#include "frame/HeaderTitle.h"
#include "frame/SidebarEntries.h"
#include "frame/SyncState.h"
#include "model/stores/Stores.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace tw::frame {

LayoutViewModel::LayoutViewModel(
    stores::Stores &stores, cloud::BackendClient *backend, SyncState *syncState, QObject *parent)
    : QObject(parent)
    , m_stores(stores)
    , m_syncState(syncState)
    , m_createDialog(QStringLiteral("create"), backend, stores.workspaces())
    , m_joinDialog(QStringLiteral("join"), backend, stores.workspaces())
{
    // The active id is remembered so the handler below can tell a switch to another workspace from
    // a repeated signal for the same one.
    m_activeWorkspaceId = stores.workspaces().activeWorkspaceId();
    auto &workspaces = stores.workspaces();
    connect(&workspaces, &stores::WorkspaceStore::activeWorkspaceChanged, this, [this] {
        const QString id = m_stores.workspaces().activeWorkspaceId();
        const bool switched = id != m_activeWorkspaceId;
        m_activeWorkspaceId = id;
        emit workspacesChanged();
        emit userChanged();
        // Only a switch to a different workspace sends the page back to the dashboard; a repeated
        // signal keeps the current page.
        if (switched)
            navigateTo(Page::of(QStringLiteral("dashboard")));
    });
    connect(&workspaces, &stores::WorkspaceStore::workspacesReset, this, &LayoutViewModel::workspacesChanged);
    // Member names feed the greeting, the teammate title and the display name, so both userChanged
    // and titleChanged are sent again.
    connect(&workspaces, &stores::WorkspaceStore::membersReset, this, [this] {
        emit userChanged();
        emit titleChanged();
    });

    auto &notes = stores.notifications();
    // Every notification store signal is forwarded as the single notificationsChanged, on which
    // QML rereads the list, the unread count and the badge.
    for (auto signal :
        { &stores::NotificationStore::notificationsReset, &stores::NotificationStore::unreadCountChanged })
        connect(&notes, signal, this, &LayoutViewModel::notificationsChanged);
    connect(
        &notes, &stores::NotificationStore::notificationAdded, this, &LayoutViewModel::notificationsChanged);
    connect(&notes, &stores::NotificationStore::notificationChanged, this,
        &LayoutViewModel::notificationsChanged);

    // Record names shown in the title follow their records.
    connect(&stores.tasks(), &stores::TaskStore::taskChanged, this, &LayoutViewModel::titleChanged);
    connect(&stores.projects(), &stores::ProjectStore::projectChanged, this, &LayoutViewModel::titleChanged);
    connect(
        &stores.vault(), &stores::VaultStore::currentNoteTitleChanged, this, &LayoutViewModel::titleChanged);

    // The sync state is optional. When it is given, its configured flag is copied into m_sync now
    // and again on each change, so the two stay equal.
    if (m_syncState) {
        const auto follow = [this] { m_sync.setConfigured(m_syncState->configured()); };
        connect(m_syncState, &SyncState::changed, this, follow);
        follow();
    }
}

LayoutViewModel::~LayoutViewModel()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

QDateTime LayoutViewModel::now() const
{
    // Time comes from the stores' clock, so the greeting and notification ages follow whatever
    // clock the stores were built with.
    return QDateTime::fromMSecsSinceEpoch(m_stores.clock().nowMs());
}

void LayoutViewModel::setSignedInUser(const SignedInUser &user)
{
    m_user = user;
    emit userChanged();
    emit titleChanged();
}

void LayoutViewModel::reset()
{
    // Puts the page and every toggle back to ViewState's defaults and sends every change signal,
    // since QML cannot tell which parts moved.
    m_view = ViewState();
    m_activeWorkspaceId = m_stores.workspaces().activeWorkspaceId();
    emit pageChanged();
    emit titleChanged();
    emit layoutChanged();
    emit workspacesChanged();
    emit userChanged();
}

void LayoutViewModel::navigateTo(const Page &page)
{
    // Navigating to the page already shown does nothing: previous is not overwritten with the
    // current page and no signal fires.
    if (page == m_view.page)
        return;
    m_view.previous = m_view.page;
    m_view.page = page;
    m_view.scrolled = false;
    // Per-page sub-state is reset when leaving its page. The run view returns to "board" and the
    // project details fold, so a later visit starts fresh.
    if (page.page != QLatin1String("workflow"))
        m_view.flowRunView = QStringLiteral("board");
    if (page.page != QLatin1String("project"))
        m_view.projectDetailsExpanded = false;
    emit pageChanged();
    emit titleChanged();
    emit layoutChanged();
}

void LayoutViewModel::navigate(const QString &kind, const QVariantMap &params)
{
    navigateTo(Page::fromMap(kind, params));
}

QString LayoutViewModel::headerTitle() const
{
    // Only the fact for the current kind is looked up. The rest stay empty, and frame::headerTitle
    // reads only the one that matters for the kind.
    TitleFacts facts;
    const QString &kind = m_view.page.page;
    if (kind == QLatin1String("dashboard")) {
        QStringList names;
        // All workspace users' names go to the greeting along with the signed-in user's first name
        // and the current time of day.
        for (const model::WorkspaceUser &user : m_stores.workspaces().users())
            names << user.name;
        facts.greeting = greeting(now().time(), m_user.firstName, names);
    } else if (kind == QLatin1String("project")) {
        if (const auto *project = m_stores.projects().findProject(m_view.page.projectId))
            facts.recordName = project->name;
    } else if (kind == QLatin1String("area")) {
        if (const auto *area = m_stores.projects().findArea(m_view.page.areaId))
            facts.recordName = area->name;
    } else if (kind == QLatin1String("workflow-template")) {
        if (const auto *flow = m_stores.templates().findById(m_view.page.templateId))
            facts.recordName = flow->name;
    } else if (kind == QLatin1String("workflow")) {
        if (const auto *run = m_stores.runs().findById(m_view.page.workflowId))
            facts.recordName = run->name;
    } else if (kind == QLatin1String("task")) {
        if (const auto *task = m_stores.tasks().findById(m_view.page.taskId))
            facts.recordName = task->title;
    } else if (kind == QLatin1String("teammate")) {
        // Agent teammates are looked up among the agents. Any other teammate type is titled from
        // the signed-in user and the workspace users through humanTeammateTitle.
        if (m_view.page.teammateType == QLatin1String("agent")) {
            if (const auto *agent = m_stores.agents().findAgent(m_view.page.teammateId))
                facts.recordName = agent->name;
        } else {
            facts.recordName
                = humanTeammateTitle(m_view.page.teammateId, m_user, m_stores.workspaces().users());
        }
    } else if (kind == QLatin1String("doc")) {
        // The doc title is read from the vault store, which the document page keeps current; its
        // change signal is wired to titleChanged in the constructor.
        facts.noteTitle = m_stores.vault().currentNoteTitle();
    }
    return frame::headerTitle(m_view.page, facts);
}

bool LayoutViewModel::titleEditable() const
{
    return frame::titleEditable(m_view.page);
}

bool LayoutViewModel::backVisible() const
{
    return backButtonShown(m_view.page, m_view.previous);
}

bool LayoutViewModel::projectIsPersonal(const QString &projectId) const
{
    const auto *project = m_stores.projects().findProject(projectId);
    // A project counts as personal when either its scope or its workspace id is "personal". An
    // unknown id is never personal.
    return project
        && (project->scope == QLatin1String("personal") || project->workspaceId == QLatin1String("personal"));
}

QString LayoutViewModel::highlightedEntry() const
{
    // personal is computed only for a project page; it is false for every other kind.
    const bool personal
        = m_view.page.page == QLatin1String("project") && projectIsPersonal(m_view.page.projectId);
    // Returns the page of the first sidebar entry that entryHighlighted accepts, or "" when none
    // does.
    for (const SidebarEntry &entry : sidebarEntries()) {
        if (entryHighlighted(entry.page, m_view.page, personal))
            return entry.page;
    }
    return {};
}

bool LayoutViewModel::pageScrolls() const
{
    return m_view.page.page != QLatin1String("dashboard") && m_view.page.page != QLatin1String("project");
}

void LayoutViewModel::goBack()
{
    BackFacts facts;
    // Facts are filled only for the current kind and only when its record is found. A missing
    // record leaves them absent, so backTarget falls through to its later rules.
    if (m_view.page.page == QLatin1String("task")) {
        if (const auto *task = m_stores.tasks().findById(m_view.page.taskId))
            facts.taskRunId = task->workflowRunId;
    } else if (m_view.page.page == QLatin1String("workflow")) {
        if (const auto *run = m_stores.runs().findById(m_view.page.workflowId))
            facts.runProjectId = run->projectId;
    } else if (m_view.page.page == QLatin1String("project")) {
        if (const auto *project = m_stores.projects().findProject(m_view.page.projectId)) {
            // value(0) gives the first area id, or "" when the project has no areas; backTarget
            // treats that "" as "no area".
            facts.project
                = BackFacts::ProjectFacts { projectIsPersonal(project->id), project->areaIds.value(0) };
        }
    }
    navigateTo(backTarget(m_view.page, m_view.previous, facts));
}

// Each generated setter ignores a value equal to the current one, so layoutChanged fires only on a
// real change.
#define TW_SETTER(name, member, signal)                                                                      \
    void LayoutViewModel::name(bool value)                                                                   \
    {                                                                                                        \
        if (value == member)                                                                                 \
            return;                                                                                          \
        member = value;                                                                                      \
        emit signal();                                                                                       \
    }
TW_SETTER(setSidebarCollapsed, m_view.sidebarCollapsed, layoutChanged)
TW_SETTER(setProjectDetailsExpanded, m_view.projectDetailsExpanded, layoutChanged)
TW_SETTER(setWorkspaceGroupOpen, m_view.workspaceGroupOpen, layoutChanged)
TW_SETTER(setPersonalGroupOpen, m_view.personalGroupOpen, layoutChanged)
TW_SETTER(setNotificationsOpen, m_view.notificationsOpen, layoutChanged)
TW_SETTER(setPaletteOpen, m_view.paletteOpen, layoutChanged)
TW_SETTER(setShortcutSheetOpen, m_view.shortcutSheetOpen, layoutChanged)
#undef TW_SETTER

void LayoutViewModel::setScrolled(bool value)
{
    if (value == m_view.scrolled)
        return;
    m_view.scrolled = value;
    emit layoutChanged();
}

void LayoutViewModel::setFlowRunView(const QString &view)
{
    if (view == m_view.flowRunView)
        return;
    m_view.flowRunView = view;
    emit layoutChanged();
}

void LayoutViewModel::openNewTask(const QString &status, const QString &destination)
{
    // Opening the sheet again while it is open just replaces the status and destination and
    // signals again.
    m_view.newTaskOpen = true;
    m_view.newTaskStatus = status;
    m_view.newTaskDestination = destination;
    emit layoutChanged();
}

void LayoutViewModel::closeNewTask()
{
    m_view.newTaskOpen = false;
    m_view.newTaskStatus.clear();
    m_view.newTaskDestination.clear();
    emit layoutChanged();
}

QString LayoutViewModel::newTaskRunId() const
{
    if (m_view.page.page == QLatin1String("workflow"))
        return m_view.page.workflowId;
    // On a project page the first run of that project, in the runs store's order, is used. The
    // result is "" when the project has no run or the page is of another kind.
    if (m_view.page.page == QLatin1String("project")) {
        for (const model::FlowRun &run : m_stores.runs().runs()) {
            if (run.projectId == m_view.page.projectId)
                return run.id;
        }
    }
    return {};
}

QVariantList LayoutViewModel::navEntries() const
{
    QVariantList list;
    for (const SidebarEntry &entry : sidebarEntries()) {
        // The shortcut and tooltip texts are built from each entry's keys here, so QML gets
        // ready-to-show strings.
        list << QVariantMap { { QStringLiteral("group"), entry.group },
            { QStringLiteral("label"), entry.label }, { QStringLiteral("page"), entry.page },
            { QStringLiteral("icon"), entry.icon }, { QStringLiteral("shortcut"), shortcutLabel(entry.keys) },
            { QStringLiteral("tooltip"), frame::entryTooltip(entry) } };
    }
    return list;
}

QString LayoutViewModel::entryTooltip(const QString &pageKind) const
{
    for (const SidebarEntry &entry : sidebarEntries()) {
        if (entry.page == pageKind)
            return frame::entryTooltip(entry);
    }
    return {};
}

QString LayoutViewModel::searchShortcut() const
{
#ifdef Q_OS_MACOS
    return QStringLiteral("⌘K");
#else
    return QStringLiteral("Ctrl+K");
#endif
}

QString LayoutViewModel::displayName() const
{
    return frame::displayName(m_user, m_stores.workspaces().users());
}

QString LayoutViewModel::initials() const
{
    return initialsOf(displayName());
}

bool LayoutViewModel::hasActiveWorkspace() const
{
    return m_stores.workspaces().activeWorkspace().has_value();
}

QString LayoutViewModel::activeWorkspaceName() const
{
    return m_stores.workspaces().activeWorkspaceName();
}

QVariantList LayoutViewModel::workspaces() const
{
    QVariantList list;
    const QString active = m_stores.workspaces().activeWorkspaceId();
    for (const model::Workspace &workspace : m_stores.workspaces().workspaces()) {
        // initial is the name's first UTF-16 code unit, or "" for an empty name.
        list << QVariantMap { { QStringLiteral("id"), workspace.id },
            { QStringLiteral("name"), workspace.name }, { QStringLiteral("initial"), workspace.name.left(1) },
            { QStringLiteral("active"), workspace.id == active } };
    }
    return list;
}

void LayoutViewModel::chooseWorkspace(const QString &workspaceId)
{
    // Unknown ids are ignored. The sync state is reset for the chosen workspace before the store
    // is switched to it.
    const model::Workspace *workspace = m_stores.workspaces().findById(workspaceId);
    if (!workspace)
        return;
    if (m_syncState)
        m_syncState->resetForWorkspace(workspaceId);
    m_stores.workspaces().setActiveWorkspace(*workspace);
}

int LayoutViewModel::unreadCount() const
{
    return m_stores.notifications().unreadCount();
}

QString LayoutViewModel::unreadBadge() const
{
    return badgeText(unreadCount());
}

QVariantList LayoutViewModel::notifications() const
{
    QVariantList list;
    const QDateTime now = this->now();
    for (const model::Notification &note : m_stores.notifications().notifications()) {
        // A createdAt that does not parse gives an invalid QDateTime, which is passed on to
        // ageText unchanged.
        const QDateTime created = QDateTime::fromString(note.createdAt, Qt::ISODateWithMs);
        list << QVariantMap { { QStringLiteral("id"), note.id }, { QStringLiteral("title"), note.title },
            { QStringLiteral("body"), note.body }, { QStringLiteral("read"), note.read },
            { QStringLiteral("taskId"), note.taskId.value_or(QString()) },
            { QStringLiteral("age"), ageText(created, now) } };
    }
    return list;
}

void LayoutViewModel::openNotification(const QString &id)
{
    const model::Notification *note = m_stores.notifications().findById(id);
    if (!note)
        return;
    // The task id is copied out before markRead changes the store that the pointer points into.
    const std::optional<QString> taskId = note->taskId;
    m_stores.notifications().markRead(id);
    // A notification without a task is only marked read; the page stays and the panel stays open.
    if (taskId && !taskId->isEmpty()) {
        Page task = Page::of(QStringLiteral("task"));
        task.taskId = *taskId;
        navigateTo(task);
        setNotificationsOpen(false);
    }
}

void LayoutViewModel::markAllRead()
{
    m_stores.notifications().markAllRead();
}

QString LayoutViewModel::commitTitle(const QString &text)
{
    // Returning the old title tells the caller the edit was refused: a non-editable page, blank
    // text, an unchanged title, or a task or project that no longer exists.
    const QString old = headerTitle();
    const QString title = text.trimmed();
    if (!titleEditable() || title.isEmpty() || title == old)
        return old;
    if (m_view.page.page == QLatin1String("task")) {
        if (!m_stores.tasks().findById(m_view.page.taskId))
            return old;
        stores::TaskChanges changes;
        changes.title = title;
        m_stores.tasks().updateTask(m_view.page.taskId, changes);
    } else if (m_view.page.page == QLatin1String("project")) {
        if (!m_stores.projects().findProject(m_view.page.projectId))
            return old;
        m_stores.renameProject(m_view.page.projectId, title);
    } else {
        // The only other editable kind is doc. The new title is only left pending in the vault
        // store for the document page to take up; the shown title still comes from
        // currentNoteTitle.
        m_stores.vault().setPendingNoteTitle(title);
    }
    emit titleChanged();
    return title;
}

void LayoutViewModel::run(ShortcutAction action)
{
    switch (action) {
    case ShortcutAction::None:
        break;
    case ShortcutAction::ToggleSidebar:
        toggleSidebar();
        break;
    case ShortcutAction::TogglePalette:
        setPaletteOpen(!m_view.paletteOpen);
        break;
    case ShortcutAction::NewTask:
        openNewTask();
        break;
    case ShortcutAction::OpenSettings:
        navigate(QStringLiteral("settings"));
        break;
    case ShortcutAction::ToggleShortcutSheet:
        setShortcutSheetOpen(!m_view.shortcutSheetOpen);
        break;
    case ShortcutAction::GoDashboard:
        navigate(QStringLiteral("dashboard"));
        break;
    case ShortcutAction::GoOverview:
        navigate(QStringLiteral("overview"));
        break;
    case ShortcutAction::GoProjects:
        navigate(QStringLiteral("projects"));
        break;
    case ShortcutAction::GoWorkflows:
        navigate(QStringLiteral("workflows"));
        break;
    case ShortcutAction::GoTeammates:
        navigate(QStringLiteral("teammates"));
        break;
    case ShortcutAction::GoDocs:
        navigate(QStringLiteral("docs"));
        break;
    case ShortcutAction::GoBusiness:
        navigate(QStringLiteral("business-context"));
        break;
    }
}

bool LayoutViewModel::runShortcut(int key, Qt::KeyboardModifiers modifiers)
{
    // Returns whether the key is a shortcut at all. Unmapped keys return false and run nothing.
    const ShortcutAction action = shortcutAction(key, modifiers);
    if (action == ShortcutAction::None)
        return false;
    run(action);
    return true;
}

void LayoutViewModel::attachWindow(QQuickWindow *window)
{
    // Moves the filter from the old window to the new one; passing null just detaches.
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

bool LayoutViewModel::handlePress(Qt::MouseButton button, const QPointF &scenePoint)
{
    if (!m_window)
        return false;
    // The press is hit-tested from the content item down to the deepest item under the point.
    const QQuickItem *target = itemAt(m_window->contentItem(), scenePoint);
    if (!startsWindowMove(button, scenePoint.y(), isInteractive(target)))
        return false;
    // The counter goes up before the platform is asked to move, whether or not the move then
    // happens.
    ++m_windowMoves;
    emit windowMovesChanged();
    m_window->startSystemMove(); // false where the platform cannot; the press then does nothing
    return true;
}

bool LayoutViewModel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        // Seen by the window before the focused item, so the shortcuts also work while a text
        // field holds the focus, and the key's ordinary effect is suppressed.
        auto *key = static_cast<QKeyEvent *>(event);
        // Both ShortcutOverride and KeyPress are accepted for a shortcut key. The action runs only
        // on KeyPress, so it runs once per press.
        if (shortcutAction(key->key(), key->modifiers()) == ShortcutAction::None)
            return false;
        key->accept();
        if (event->type() == QEvent::KeyPress)
            runShortcut(key->key(), key->modifiers());
        return true;
    }
    case QEvent::MouseButtonPress: {
        // The press goes on after starting a move, so that an open panel still closes on it;
        // nothing under the strip takes presses, or the move would not have started.
        auto *mouse = static_cast<QMouseEvent *>(event);
        handlePress(mouse->button(), mouse->scenePosition());
        // Returning false lets the press go on to the items after the filter has seen it.
        return false;
    }
    default:
        return false;
    }
}

} // namespace tw::frame
