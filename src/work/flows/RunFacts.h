#pragma once

#include "model/records/Area.h"
#include "model/records/FlowRun.h"
#include "model/records/FlowTemplate.h"
#include "model/records/Project.h"
#include "model/records/Task.h"
#include "work/flows/ChipListModel.h"

#include <optional>

namespace tw::stores {
class Stores;
}

namespace tw::flows {

// What the run card, the run page and the "Add Flow" dialog read about one run, gathered in one
// place from the stores. Pointers point into the stores and hold until their next change.
struct RunFacts {
    const model::FlowRun *run = nullptr; // null for an unknown run (nothing else is set then)
    const model::Project *project = nullptr;
    const model::FlowTemplate *flowTemplate = nullptr; // null when the template is gone
    QList<model::Task> tasks; // the top-level tasks, by order
    int completed = 0; // of those
    QStringList upstreamNames; // names of its upstream runs found among the project's runs
};

RunFacts gatherRunFacts(stores::Stores &stores, const QString &runId);

// The areas of `areaIds` that exist, as chips (id, name, palette colour), the one equal to
// `chosen` marked.
QList<ChipListModel::Entry> areaChips(
    stores::Stores &stores, const QStringList &areaIds, const std::optional<QString> &chosen);

} // namespace tw::flows
