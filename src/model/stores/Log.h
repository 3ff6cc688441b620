#pragma once

#include <QLoggingCategory>

namespace tw {
// The log of the stores and their write-through ("tw.stores"; QT_LOGGING_RULES="tw.stores.debug=true" shows
// its debug lines).
Q_DECLARE_LOGGING_CATEGORY(lcStores)
}
