/*
 * Defines the vault watcher's logging category, named "tw.vault.watch".
 */
#include "vault/watcher/Log.h"

namespace tw {
Q_LOGGING_CATEGORY(lcVaultWatch, "tw.vault.watch")
}
