#pragma once

#include "host/Result.h"
#include "model/records/Workspace.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

namespace tw::stores {
class Stores;
}

namespace tw::vault {

// The start-up pass that imports what changed in the vault while the application was closed.
// For each workspace in list order: its folders are made, its project files compared with the
// projects (the file wins on name, description and status; a project whose folder is gone is
// removed with its runs and tasks, unless its file turns up in another folder, which makes it
// moved), its documents indexed, its flow files compared with the templates, and its run and
// task files brought in line with the stores. Then the personal projects alike.
//
// Reading and comparing files runs on the stores' file worker, in order with their writes; only
// applying the differences runs on the UI thread. A record changed in the application since its
// file was read keeps the application's change. Call from the UI thread.
class VaultReconciliation : public QObject {
    Q_OBJECT
public:
    explicit VaultReconciliation(stores::Stores &stores, QObject *parent = nullptr);

    // Resolves once every difference has been applied to the stores and their writes started
    // (stores().pendingWrites() tracks those); a failure ends the pass and is its error.
    QFuture<host::Status> run(const QString &vaultRoot, const QList<model::Workspace> &workspaces);

private:
    stores::Stores &m_stores;
};

} // namespace tw::vault
