/*
 * Defines the "tw.stores" category that Log.h declares.
 */
#include "model/stores/Log.h"

namespace tw {
Q_LOGGING_CATEGORY(lcStores, "tw.stores")
}
