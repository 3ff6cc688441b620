#pragma once

#include <QLoggingCategory>

namespace tw {
// The log of the application shell ("tw.app"; QT_LOGGING_RULES="tw.app.debug=true" shows its debug lines).
Q_DECLARE_LOGGING_CATEGORY(lcApp)
}
