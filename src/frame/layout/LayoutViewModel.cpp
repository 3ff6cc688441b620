/*
 * Builds the main layout's parts from the stores and wires them together. The overlays and the
 * notifications panel are given the navigation model, the shortcuts call back into run(), and a
 * workspace switch sends navigation to the dashboard. The sidebar flags live here, and each of
 * their setters goes through setSidebar(), which also pushes both group flags into the sidebar
 * entry model before announcing the change. When a sync state is given, the sync indicator copies
 * it each time it changes. The display name and initials are worked out on every read from the
 * stored user and the workspace's users.
 */
#include "frame/layout/LayoutViewModel.h"

#include "cloud/SyncState.h"
#include "frame/layout/SidebarEntries.h"
#include "model/stores/Stores.h"

namespace tw::frame {

// Members are built in the header's declaration order, which puts the navigation before the
// overlays and the notifications panel that take it by reference; reordering those fields would
// hand them an object not yet built.
LayoutViewModel::LayoutViewModel(
    stores::Stores &stores, cloud::BackendClient *backend, cloud::SyncState *syncState, QObject *parent)
    : QObject(parent)
    , m_stores(stores)
    , m_syncState(syncState)
    , m_navigation(stores)
    , m_overlays(m_navigation, stores)
    , m_notifications(stores, m_navigation, m_overlays)
    , m_workspaces(stores, backend, syncState)
    , m_shortcuts([this](ShortcutAction action) { run(action); })
{
    // Another workspace starts at its dashboard; its members may name the user differently.
    connect(&m_workspaces, &WorkspaceSwitcherModel::switched, this,
        [this] { m_navigation.navigateTo(Page::of(PageKind::Dashboard)); });
    // The display name reads both the workspace list and its members, so a change to either
    // re-announces userChanged.
    connect(&m_workspaces, &WorkspaceSwitcherModel::workspacesChanged, this, &LayoutViewModel::userChanged);
    connect(&stores.workspaces(), &stores::WorkspaceStore::membersReset, this, &LayoutViewModel::userChanged);

    // With no sync state, the indicator keeps its defaults and nothing is connected.
    if (m_syncState) {
        const auto follow = [this] {
            m_sync.setConfigured(m_syncState->configured());
            m_sync.setKeyHeld(m_syncState->keyHeld());
            m_sync.setPhase(m_syncState->status().phase);
            m_sync.setErrorMessage(m_syncState->status().message);
        };
        connect(m_syncState, &cloud::SyncState::changed, this, follow);
        // Run once here so the indicator matches the state at construction instead of waiting for
        // the first change.
        follow();
    }
}

void LayoutViewModel::setSignedInUser(const SignedInUser &user)
{
    m_user = user;
    // The id also goes to the workspace store, and the user goes to the navigation model, which
    // uses it for the dashboard greeting and human teammate titles.
    m_stores.workspaces().setSignedInUserId(user.id);
    m_navigation.setSignedInUser(user);
    emit userChanged();
}

void LayoutViewModel::setUpdates(UpdateState *updates)
{
    // An unchanged pointer emits nothing, so bindings on updates are not re-evaluated.
    if (m_updates == updates)
        return;
    m_updates = updates;
    emit updatesChanged();
}

void LayoutViewModel::reset()
{
    // A fresh SidebarState is expanded with both groups open; this bypasses setSidebar(), so the
    // entry model is updated here directly.
    m_sidebar = SidebarState();
    m_navEntries.setGroupsOpen(m_sidebar.workspaceGroupOpen, m_sidebar.personalGroupOpen);
    m_navigation.reset();
    m_overlays.reset();
    m_workspaces.reset();
    emit sidebarChanged();
    emit userChanged();
}

void LayoutViewModel::setSidebar(bool &member, bool value)
{
    // member is a reference to one of m_sidebar's flags, so all three setters share one change
    // check and one sidebarChanged signal; both group flags go to the entry model even when only
    // collapsed changed.
    if (member == value)
        return;
    member = value;
    m_navEntries.setGroupsOpen(m_sidebar.workspaceGroupOpen, m_sidebar.personalGroupOpen);
    emit sidebarChanged();
}

void LayoutViewModel::setSidebarCollapsed(bool value)
{
    setSidebar(m_sidebar.collapsed, value);
}

void LayoutViewModel::setWorkspaceGroupOpen(bool value)
{
    setSidebar(m_sidebar.workspaceGroupOpen, value);
}

void LayoutViewModel::setPersonalGroupOpen(bool value)
{
    setSidebar(m_sidebar.personalGroupOpen, value);
}

QString LayoutViewModel::entryTooltip(PageKind page) const
{
    // This is a linear search over the sidebar entries, and a page with no entry gets an empty
    // tooltip.
    for (const SidebarEntry &entry : sidebarEntries()) {
        if (entry.page == page)
            return frame::entryTooltip(entry);
    }
    return {};
}

QString LayoutViewModel::searchShortcut() const
{
#ifdef Q_OS_MACOS
    // The choice is fixed per platform at compile time, which is why the property is CONSTANT.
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

void LayoutViewModel::run(ShortcutAction action)
{
    // Each Go action opens a bare page of its kind with no parameters; navigateTo() ignores a page
    // equal to the current one.
    const auto go = [this](PageKind kind) { m_navigation.navigateTo(Page::of(kind)); };
    switch (action) {
    case ShortcutAction::None:
        break;
    case ShortcutAction::ToggleSidebar:
        toggleSidebar();
        break;
    // The palette and the shortcut sheet flip from their current state, as the sidebar does
    // through toggleSidebar().
    case ShortcutAction::TogglePalette:
        m_overlays.setPaletteOpen(!m_overlays.paletteOpen());
        break;
    case ShortcutAction::NewTask:
        m_overlays.openNewTask();
        break;
    case ShortcutAction::OpenSettings:
        go(PageKind::Settings);
        break;
    case ShortcutAction::ToggleShortcutSheet:
        m_overlays.setShortcutSheetOpen(!m_overlays.shortcutSheetOpen());
        break;
    case ShortcutAction::GoDashboard:
        go(PageKind::Dashboard);
        break;
    case ShortcutAction::GoOverview:
        go(PageKind::Overview);
        break;
    case ShortcutAction::GoProjects:
        go(PageKind::Projects);
        break;
    case ShortcutAction::GoWorkflows:
        // GoWorkflows opens the flow templates list, not a run.
        go(PageKind::FlowTemplates);
        break;
    case ShortcutAction::GoTeammates:
        go(PageKind::Teammates);
        break;
    case ShortcutAction::GoDocs:
        go(PageKind::Docs);
        break;
    case ShortcutAction::GoBusiness:
        go(PageKind::BusinessContext);
        break;
    }
}

} // namespace tw::frame
