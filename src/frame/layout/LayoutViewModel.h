#pragma once

#include "cloud/voice/VoiceServices.h"
#include "frame/layout/DisplayName.h"
#include "frame/layout/NavigationModel.h"
#include "frame/layout/NotificationsPanelModel.h"
#include "frame/layout/OverlayState.h"
#include "frame/layout/SidebarEntryModel.h"
#include "frame/layout/SyncIndicator.h"
#include "frame/layout/WindowShortcuts.h"
#include "frame/layout/WorkspaceSwitcherModel.h"
#include "frame/updates/UpdateState.h"
#include "model/stores/Stores.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tw::cloud {
class BackendClient;
class SyncState;
}
namespace tw::stores {
class Stores;
}

namespace tw::frame {

// The main layout's parts, one object each: where it is (navigation), what is open over it
// (overlays), the notifications panel, the workspace switcher and the window's shortcuts and drag
// strip. Itself it holds only the sidebar's own state and the signed-in user's name. Lives as
// long as the application; reset() gives a fresh layout each time it appears.
class LayoutViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application context")
    Q_PROPERTY(tw::frame::NavigationModel *navigation READ navigation CONSTANT)
    Q_PROPERTY(tw::frame::OverlayState *overlays READ overlays CONSTANT)
    Q_PROPERTY(tw::frame::NotificationsPanelModel *notifications READ notifications CONSTANT)
    Q_PROPERTY(tw::frame::WorkspaceSwitcherModel *workspaces READ workspaces CONSTANT)
    Q_PROPERTY(tw::frame::WindowShortcuts *shortcuts READ shortcuts CONSTANT)
    Q_PROPERTY(tw::frame::SyncIndicator *sync READ sync CONSTANT)
    Q_PROPERTY(tw::stores::Stores *stores READ stores CONSTANT)
    // The update state whose banner the layout shows; null where nothing checks for updates.
    Q_PROPERTY(tw::frame::UpdateState *updates READ updates NOTIFY updatesChanged)
    // The services of feature pages beyond the stores (the settings page's panels); the layout
    // hands it to a page that declares a `services` property.
    Q_PROPERTY(QObject *pageServices READ pageServices CONSTANT)
    Q_PROPERTY(QObject *docServices READ docServices CONSTANT)
    // The agents' services, handed to pages that declare `agentServices` (the teammate pages, the
    // task page's agent panel); null where agents do not run.
    Q_PROPERTY(QObject *agentServices READ agentServices CONSTANT)
    // Voice input for the new-task and project dialogs; null where there is none (the dialogs
    // then show no microphone button).
    Q_PROPERTY(tw::cloud::voice::VoiceServices *voiceServices READ voiceServices CONSTANT)
    Q_PROPERTY(bool sidebarCollapsed READ sidebarCollapsed WRITE setSidebarCollapsed NOTIFY sidebarChanged)
    Q_PROPERTY(
        bool workspaceGroupOpen READ workspaceGroupOpen WRITE setWorkspaceGroupOpen NOTIFY sidebarChanged)
    Q_PROPERTY(bool personalGroupOpen READ personalGroupOpen WRITE setPersonalGroupOpen NOTIFY sidebarChanged)
    Q_PROPERTY(tw::frame::SidebarEntryModel *navEntries READ navEntries CONSTANT)
    Q_PROPERTY(QString searchShortcut READ searchShortcut CONSTANT)
    Q_PROPERTY(QString displayName READ displayName NOTIFY userChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY userChanged)
    Q_PROPERTY(QString userId READ userId NOTIFY userChanged)

public:
    // `backend` and `syncState` may be null (no dialogs' requests, no sync display).
    LayoutViewModel(stores::Stores &stores, cloud::BackendClient *backend, cloud::SyncState *syncState,
        QObject *parent = nullptr);

    void setSignedInUser(const SignedInUser &user);
    // Back to the state of a fresh layout: the dashboard, nothing before it, the sidebar expanded
    // with both groups open, every panel and dialog closed. Called each time the layout appears.
    void reset();

    NavigationModel *navigation() { return &m_navigation; }
    OverlayState *overlays() { return &m_overlays; }
    NotificationsPanelModel *notifications() { return &m_notifications; }
    WorkspaceSwitcherModel *workspaces() { return &m_workspaces; }
    WindowShortcuts *shortcuts() { return &m_shortcuts; }
    SyncIndicator *sync() { return &m_sync; }
    stores::Stores *stores() { return &m_stores; }
    UpdateState *updates() const { return m_updates; }
    void setUpdates(UpdateState *updates);
    QObject *pageServices() const { return m_pageServices; }
    // Set once by the application context before the layout is shown.
    void setPageServices(QObject *services) { m_pageServices = services; }
    // What the document page needs to open shared rooms; set once like the page services.
    QObject *docServices() const { return m_docServices; }
    void setDocServices(QObject *services) { m_docServices = services; }
    QObject *agentServices() const { return m_agentServices; }
    // Set once by the application context before the layout is shown.
    void setAgentServices(QObject *services) { m_agentServices = services; }
    cloud::voice::VoiceServices *voiceServices() const { return m_voiceServices; }
    // Set once by the application context before the layout is shown.
    void setVoiceServices(cloud::voice::VoiceServices *services) { m_voiceServices = services; }

    bool sidebarCollapsed() const { return m_sidebar.collapsed; }
    void setSidebarCollapsed(bool value);
    bool workspaceGroupOpen() const { return m_sidebar.workspaceGroupOpen; }
    void setWorkspaceGroupOpen(bool value);
    bool personalGroupOpen() const { return m_sidebar.personalGroupOpen; }
    void setPersonalGroupOpen(bool value);
    Q_INVOKABLE void toggleSidebar() { setSidebarCollapsed(!m_sidebar.collapsed); }

    SidebarEntryModel *navEntries() { return &m_navEntries; }
    Q_INVOKABLE QString entryTooltip(tw::frame::PageKinds::PageKind page) const;
    QString searchShortcut() const;
    QString displayName() const;
    QString initials() const;
    QString userId() const { return m_user.id; }

signals:
    void updatesChanged();
    void sidebarChanged();
    void userChanged();

private:
    void run(ShortcutAction action);
    void setSidebar(bool &member, bool value);

    stores::Stores &m_stores;
    cloud::SyncState *m_syncState;
    UpdateState *m_updates = nullptr;
    QObject *m_pageServices = nullptr;
    QObject *m_docServices = nullptr;
    QObject *m_agentServices = nullptr;
    cloud::voice::VoiceServices *m_voiceServices = nullptr;
    SignedInUser m_user;
    // The sidebar's own state, fresh each time the layout appears.
    struct SidebarState {
        bool collapsed = false;
        bool workspaceGroupOpen = true;
        bool personalGroupOpen = true;
    };
    SidebarState m_sidebar;
    NavigationModel m_navigation;
    OverlayState m_overlays;
    NotificationsPanelModel m_notifications;
    WorkspaceSwitcherModel m_workspaces;
    WindowShortcuts m_shortcuts;
    SyncIndicator m_sync;
    SidebarEntryModel m_navEntries;
};

} // namespace tw::frame
