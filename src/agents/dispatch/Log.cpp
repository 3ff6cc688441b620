/*
 * Defines the logging category that agent dispatch and delivery write to.
 */
#include "agents/dispatch/Log.h"

namespace tw {
Q_LOGGING_CATEGORY(lcAgents, "tw.agents")
}
