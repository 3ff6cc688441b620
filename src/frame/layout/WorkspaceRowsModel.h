#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace tw::stores {
class WorkspaceStore;
}

namespace tw::frame {

// The workspace switcher's list: every workspace of the store with its id, name, initial and
// whether it is the active one. Follows the store's list and its active workspace.
class WorkspaceRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the workspace switcher")
public:
    explicit WorkspaceRowsModel(stores::WorkspaceStore &store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    stores::WorkspaceStore &m_store;
};

} // namespace tw::frame
