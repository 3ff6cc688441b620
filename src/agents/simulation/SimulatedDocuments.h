#pragma once

#include <QString>

#include <optional>

namespace tw::agents {

// The flow run whose agents the simulation works for. The application never makes a run with
// this id; one arrives only through the vault's files.
inline constexpr QLatin1String simulatedRunId { "run-product-build" };

// The prepared result of a simulated task ("sim-task-001" to "sim-task-004"): a markdown document
// about a fictional mobile-app release. Nothing for any other id.
std::optional<QString> simulatedOutput(const QString &taskId);

} // namespace tw::agents
