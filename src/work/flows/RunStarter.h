#pragma once

#include <QString>

#include <optional>

namespace tw::stores {
class Stores;
}

namespace tw::flows {

// What the "Add Flow" dialog asks for: a template started inside a project under a name.
struct RunRequest {
    QString templateId;
    QString projectId;
    QString name;
    std::optional<QString> areaId;
};

// Starts a run of a template inside a project: every step becomes a task of the run with its
// dependencies (explicit ones mapped, else the previous step) and first status, the run waits
// (paused, every task in backlog) while the latest project run of an upstream template is not
// completed, and tasks that start in progress with an agent go to their agent. Records go to the
// stores in one change batch; the stores write the index rows and files. Returns the run id, or
// nothing when the template is unknown or the name is blank.
std::optional<QString> startRun(stores::Stores &stores, const RunRequest &request);

} // namespace tw::flows
