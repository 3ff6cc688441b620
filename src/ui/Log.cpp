/*
 * Defines the "tw.ui" logging category the header declares.
 */
#include "ui/Log.h"

namespace tw {
Q_LOGGING_CATEGORY(lcUi, "tw.ui")
}
