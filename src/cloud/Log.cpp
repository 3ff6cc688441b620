/*
 * Defines the "tw.cloud" logging category declared for the cloud clients.
 */
#include "cloud/Log.h"

namespace tw {
Q_LOGGING_CATEGORY(lcCloud, "tw.cloud")
}
