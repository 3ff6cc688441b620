#pragma once

#include <QLoggingCategory>

namespace tw {
// The log of the vault watcher and the start-up reconciliation ("tw.vault.watch"); its lines
// start with "[vault-watch]" or "[tw]".
Q_DECLARE_LOGGING_CATEGORY(lcVaultWatch)
}
