/*
 * Defines the host log category the header declares.
 */
#include "host/Log.h"

namespace tw {
Q_LOGGING_CATEGORY(lcHost, "tw.host")
}
