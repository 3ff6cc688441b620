#pragma once

#include <QLoggingCategory>

namespace tw {
// The log of start-up: loading the vault and onboarding ("tw.startup";
// QT_LOGGING_RULES="tw.startup.debug=true" shows its debug lines).
Q_DECLARE_LOGGING_CATEGORY(lcStartup)
}
