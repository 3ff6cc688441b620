/*
 * Exposes the workspace store's list as a flat QML list model. It keeps no copy: every `rowCount`
 * and `data` call reads the store directly. A reset of the store's list or a change of active
 * workspace resets the whole model, so the row count and every row's active flag follow the store.
 */
#include "frame/layout/WorkspaceRowsModel.h"

#include "model/stores/WorkspaceStore.h"

namespace tw::frame {

namespace {
// The custom roles start just past Qt::UserRole, so they cannot clash with Qt's built-in roles.
enum WorkspaceRole { Id = Qt::UserRole + 1, Name, Initial, Active };
}

WorkspaceRowsModel::WorkspaceRowsModel(stores::WorkspaceStore &store, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
{
    // A handful of rows that change together: a reset is the whole update.
    const auto reset = [this] {
        beginResetModel();
        endResetModel();
    };
    connect(&store, &stores::WorkspaceStore::workspacesReset, this, reset);
    connect(&store, &stores::WorkspaceStore::activeWorkspaceChanged, this, reset);
}

int WorkspaceRowsModel::rowCount(const QModelIndex &parent) const
{
    // The model is flat: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_store.workspaces().size());
}

QVariant WorkspaceRowsModel::data(const QModelIndex &index, int role) const
{
    const auto &workspaces = m_store.workspaces();
    // The bounds are checked against the store's current size, which is read on each call.
    if (!index.isValid() || index.row() >= int(workspaces.size()))
        return {};
    const model::Workspace &workspace = workspaces.at(index.row());
    switch (role) {
    case Id:
        return workspace.id;
    case Qt::DisplayRole:
    case Name:
        return workspace.name;
    case Initial:
        // An empty name gives an empty initial.
        return workspace.name.left(1);
    case Active:
        // Every row compares against the store's active id, which is why an active-workspace
        // change needs the full reset above.
        return workspace.id == m_store.activeWorkspaceId();
    default:
        return {};
    }
}

QHash<int, QByteArray> WorkspaceRowsModel::roleNames() const
{
    return { { Id, "workspaceId" }, { Name, "name" }, { Initial, "initial" }, { Active, "active" } };
}

} // namespace tw::frame
