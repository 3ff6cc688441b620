#pragma once

#include "host/Result.h"

#include <QFuture>
#include <QList>
#include <QString>

#include "model/records/Workspace.h"

namespace tw::frame {

// The start-up import of what changed in the vault while the application was closed. Start-up
// calls it once through this interface; the vault watcher's code provides the real pass. This
// default does nothing and succeeds.
class VaultReconciler {
public:
    virtual ~VaultReconciler() = default;
    virtual QFuture<host::Status> reconcileVault(
        const QString &vaultPath, const QList<model::Workspace> &workspaces)
    {
        return QtFuture::makeReadyFuture(host::Status());
    }
};

} // namespace tw::frame
