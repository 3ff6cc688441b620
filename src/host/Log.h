#pragma once

#include <QLoggingCategory>

namespace tw {
// The log of the host services (files, folder watch, SQL, keychain, windows) ("tw.host";
// QT_LOGGING_RULES="tw.host.debug=true" shows its debug lines).
Q_DECLARE_LOGGING_CATEGORY(lcHost)
}
