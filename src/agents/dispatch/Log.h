#pragma once

#include <QLoggingCategory>

namespace tw {
// The log of agent dispatch and delivery ("tw.agents").
Q_DECLARE_LOGGING_CATEGORY(lcAgents)
}
