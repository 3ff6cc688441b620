#pragma once

#include "frame/DisplayName.h"
#include "frame/NavigationPage.h"
#include "frame/ShortcutMap.h"
#include "frame/SyncIndicator.h"
#include "frame/WorkspaceDialogModel.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include <QQuickWindow>

namespace tw::cloud {
class BackendClient;
}
namespace tw::stores {
class Stores;
}

namespace tw::frame {

class SyncState;

// The main layout's state and rules: the current and previous page, the sidebar, header and
// notifications panel, the shortcuts and the drag strip. The QML of the layout only shows what
// this holds and calls its operations. Lives as long as the layout is shown.
class LayoutViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application context")
    Q_PROPERTY(QString page READ page NOTIFY pageChanged)
    Q_PROPERTY(QVariantMap pageParams READ pageParams NOTIFY pageChanged)
    Q_PROPERTY(QString previousPage READ previousPage NOTIFY pageChanged)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY titleChanged)
    Q_PROPERTY(bool titleEditable READ titleEditable NOTIFY pageChanged)
    Q_PROPERTY(bool backVisible READ backVisible NOTIFY pageChanged)
    Q_PROPERTY(QString highlightedEntry READ highlightedEntry NOTIFY pageChanged)
    Q_PROPERTY(bool pageScrolls READ pageScrolls NOTIFY pageChanged)
    Q_PROPERTY(bool sidebarCollapsed READ sidebarCollapsed WRITE setSidebarCollapsed NOTIFY layoutChanged)
    Q_PROPERTY(bool scrolled READ scrolled WRITE setScrolled NOTIFY layoutChanged)
    Q_PROPERTY(QString flowRunView READ flowRunView WRITE setFlowRunView NOTIFY layoutChanged)
    Q_PROPERTY(bool projectDetailsExpanded READ projectDetailsExpanded WRITE setProjectDetailsExpanded NOTIFY
            layoutChanged)
    Q_PROPERTY(
        bool workspaceGroupOpen READ workspaceGroupOpen WRITE setWorkspaceGroupOpen NOTIFY layoutChanged)
    Q_PROPERTY(bool personalGroupOpen READ personalGroupOpen WRITE setPersonalGroupOpen NOTIFY layoutChanged)
    Q_PROPERTY(bool notificationsOpen READ notificationsOpen WRITE setNotificationsOpen NOTIFY layoutChanged)
    Q_PROPERTY(bool paletteOpen READ paletteOpen WRITE setPaletteOpen NOTIFY layoutChanged)
    Q_PROPERTY(bool shortcutSheetOpen READ shortcutSheetOpen WRITE setShortcutSheetOpen NOTIFY layoutChanged)
    Q_PROPERTY(bool newTaskOpen READ newTaskOpen NOTIFY layoutChanged)
    Q_PROPERTY(QString newTaskStatus READ newTaskStatus NOTIFY layoutChanged)
    Q_PROPERTY(QString newTaskDestination READ newTaskDestination NOTIFY layoutChanged)
    Q_PROPERTY(QString newTaskRunId READ newTaskRunId NOTIFY layoutChanged)
    Q_PROPERTY(QVariantList navEntries READ navEntries CONSTANT)
    Q_PROPERTY(QString searchShortcut READ searchShortcut CONSTANT)
    Q_PROPERTY(QString displayName READ displayName NOTIFY userChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY userChanged)
    Q_PROPERTY(bool hasActiveWorkspace READ hasActiveWorkspace NOTIFY workspacesChanged)
    Q_PROPERTY(QString activeWorkspaceName READ activeWorkspaceName NOTIFY workspacesChanged)
    Q_PROPERTY(QVariantList workspaces READ workspaces NOTIFY workspacesChanged)
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY notificationsChanged)
    Q_PROPERTY(QString unreadBadge READ unreadBadge NOTIFY notificationsChanged)
    Q_PROPERTY(QVariantList notifications READ notifications NOTIFY notificationsChanged)
    Q_PROPERTY(tw::frame::SyncIndicator *sync READ sync CONSTANT)
    Q_PROPERTY(tw::frame::WorkspaceDialogModel *createDialog READ createDialog CONSTANT)
    Q_PROPERTY(tw::frame::WorkspaceDialogModel *joinDialog READ joinDialog CONSTANT)
    Q_PROPERTY(int windowMoves READ windowMoves NOTIFY windowMovesChanged)

public:
    // `backend` and `syncState` may be null (no dialogs' requests, no sync display).
    LayoutViewModel(stores::Stores &stores, cloud::BackendClient *backend, SyncState *syncState,
        QObject *parent = nullptr);
    ~LayoutViewModel() override;

    void setSignedInUser(const SignedInUser &user);
    // Back to the state of a fresh layout: "dashboard", nothing before it, the sidebar expanded
    // with both groups open, every panel and dialog closed. Called each time the layout appears.
    void reset();

    const Page &currentPage() const { return m_view.page; }
    const std::optional<Page> &previous() const { return m_view.previous; }
    void navigateTo(const Page &page);

    QString page() const { return m_view.page.page; }
    QVariantMap pageParams() const { return m_view.page.params(); }
    QString previousPage() const { return m_view.previous ? m_view.previous->page : QString(); }
    QString headerTitle() const;
    bool titleEditable() const;
    bool backVisible() const;
    QString highlightedEntry() const;
    bool pageScrolls() const;

    bool sidebarCollapsed() const { return m_view.sidebarCollapsed; }
    void setSidebarCollapsed(bool value);
    bool scrolled() const { return m_view.scrolled; }
    void setScrolled(bool value);
    QString flowRunView() const { return m_view.flowRunView; }
    void setFlowRunView(const QString &view);
    bool projectDetailsExpanded() const { return m_view.projectDetailsExpanded; }
    void setProjectDetailsExpanded(bool value);
    bool workspaceGroupOpen() const { return m_view.workspaceGroupOpen; }
    void setWorkspaceGroupOpen(bool value);
    bool personalGroupOpen() const { return m_view.personalGroupOpen; }
    void setPersonalGroupOpen(bool value);
    bool notificationsOpen() const { return m_view.notificationsOpen; }
    void setNotificationsOpen(bool value);
    bool paletteOpen() const { return m_view.paletteOpen; }
    void setPaletteOpen(bool value);
    bool shortcutSheetOpen() const { return m_view.shortcutSheetOpen; }
    void setShortcutSheetOpen(bool value);
    bool newTaskOpen() const { return m_view.newTaskOpen; }
    QString newTaskStatus() const { return m_view.newTaskStatus; }
    QString newTaskDestination() const { return m_view.newTaskDestination; }
    QString newTaskRunId() const;

    QVariantList navEntries() const;
    QString searchShortcut() const;
    QString displayName() const;
    QString initials() const;
    bool hasActiveWorkspace() const;
    QString activeWorkspaceName() const;
    QVariantList workspaces() const;
    int unreadCount() const;
    QString unreadBadge() const;
    QVariantList notifications() const;
    SyncIndicator *sync() { return &m_sync; }
    WorkspaceDialogModel *createDialog() { return &m_createDialog; }
    WorkspaceDialogModel *joinDialog() { return &m_joinDialog; }
    int windowMoves() const { return m_windowMoves; }

    Q_INVOKABLE void navigate(const QString &kind, const QVariantMap &params = {});
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void toggleSidebar() { setSidebarCollapsed(!m_view.sidebarCollapsed); }
    Q_INVOKABLE void chooseWorkspace(const QString &workspaceId);
    // Applies an edited header title; returns the title to show (the old one when refused).
    Q_INVOKABLE QString commitTitle(const QString &text);
    Q_INVOKABLE void openNotification(const QString &id);
    Q_INVOKABLE void markAllRead();
    Q_INVOKABLE void openNewTask(const QString &status = {}, const QString &destination = {});
    Q_INVOKABLE void closeNewTask();
    Q_INVOKABLE QString entryTooltip(const QString &pageKind) const;
    // Installs the shortcut and drag-strip handling on the layout's window.
    Q_INVOKABLE void attachWindow(QQuickWindow *window);

    // Runs the shortcut for `key` with `modifiers`; false when the combination is none.
    bool runShortcut(int key, Qt::KeyboardModifiers modifiers);
    // Handles a press in the window; true when it started a window move.
    bool handlePress(Qt::MouseButton button, const QPointF &scenePoint);

signals:
    void pageChanged();
    void titleChanged();
    void layoutChanged();
    void userChanged();
    void workspacesChanged();
    void notificationsChanged();
    void windowMovesChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run(ShortcutAction action);
    bool projectIsPersonal(const QString &projectId) const;
    // The stores' clock as local time, for the greeting and the notifications' ages.
    QDateTime now() const;

    stores::Stores &m_stores;
    SyncState *m_syncState;
    SignedInUser m_user;
    // Everything the layout shows that starts afresh each time it appears (see reset()).
    struct ViewState {
        Page page;
        std::optional<Page> previous;
        bool sidebarCollapsed = false;
        bool scrolled = false;
        QString flowRunView = QStringLiteral("board");
        bool projectDetailsExpanded = false;
        bool workspaceGroupOpen = true;
        bool personalGroupOpen = true;
        bool notificationsOpen = false;
        bool paletteOpen = false;
        bool shortcutSheetOpen = false;
        bool newTaskOpen = false;
        QString newTaskStatus;
        QString newTaskDestination;
    };
    ViewState m_view;
    QString m_activeWorkspaceId;
    SyncIndicator m_sync;
    WorkspaceDialogModel m_createDialog;
    WorkspaceDialogModel m_joinDialog;
    QPointer<QQuickWindow> m_window;
    int m_windowMoves = 0;
};

} // namespace tw::frame
