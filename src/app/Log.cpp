/*
 * Defines the application shell's logging category, named "tw.app".
 */
#include "app/Log.h"

namespace tw {
Q_LOGGING_CATEGORY(lcApp, "tw.app")
}
