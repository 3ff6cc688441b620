#pragma once

#include "frame/layout/WorkspaceDialogModel.h"
#include "frame/layout/WorkspaceRowsModel.h"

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

// The sidebar's workspace switcher: the workspaces with the active one marked, choosing another,
// and the create and join dialogs. `switched` tells the layout that the active workspace became
// a different one (it then shows the dashboard).
class WorkspaceSwitcherModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the layout view model")
    Q_PROPERTY(bool hasActiveWorkspace READ hasActiveWorkspace NOTIFY workspacesChanged)
    Q_PROPERTY(QString activeWorkspaceName READ activeWorkspaceName NOTIFY workspacesChanged)
    Q_PROPERTY(QString activeWorkspaceId READ activeWorkspaceId NOTIFY workspacesChanged)
    Q_PROPERTY(tw::frame::WorkspaceRowsModel *workspaces READ workspaces CONSTANT)
    Q_PROPERTY(tw::frame::WorkspaceDialogModel *createDialog READ createDialog CONSTANT)
    Q_PROPERTY(tw::frame::WorkspaceDialogModel *joinDialog READ joinDialog CONSTANT)

public:
    // `backend` and `syncState` may be null (no dialogs' requests, no sync state to reset).
    WorkspaceSwitcherModel(stores::Stores &stores, cloud::BackendClient *backend, cloud::SyncState *syncState,
        QObject *parent = nullptr);

    // Takes the store's active workspace as the current one without announcing a switch.
    void reset();

    bool hasActiveWorkspace() const;
    QString activeWorkspaceName() const;
    QString activeWorkspaceId() const;
    WorkspaceRowsModel *workspaces() { return &m_rows; }
    WorkspaceDialogModel *createDialog() { return &m_createDialog; }
    WorkspaceDialogModel *joinDialog() { return &m_joinDialog; }

    Q_INVOKABLE void chooseWorkspace(const QString &workspaceId);

signals:
    void workspacesChanged();
    void switched();

private:
    stores::Stores &m_stores;
    cloud::SyncState *m_syncState;
    QString m_activeWorkspaceId;
    WorkspaceRowsModel m_rows;
    WorkspaceDialogModel m_createDialog;
    WorkspaceDialogModel m_joinDialog;
};

} // namespace tw::frame
