#pragma once

#include <QLoggingCategory>

namespace tw {
// The log of the backend and identity clients and the saved session ("tw.cloud";
// QT_LOGGING_RULES="tw.cloud.debug=true" shows its debug lines).
Q_DECLARE_LOGGING_CATEGORY(lcCloud)
}
