#pragma once

#include <QLoggingCategory>

namespace tw {
// The log of the theme and shared controls ("tw.ui"; QT_LOGGING_RULES="tw.ui.debug=true" shows its debug
// lines).
Q_DECLARE_LOGGING_CATEGORY(lcUi)
}
