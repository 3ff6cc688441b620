/*
 * Defines the start-up logging category that the header declares.
 */
#include "frame/startup/Log.h"

namespace tw {
Q_LOGGING_CATEGORY(lcStartup, "tw.startup")
}
