/*
 * Collects from the stores what the flow views read about one run, and turns area ids into chips.
 */
#include "work/flows/RunFacts.h"

#include "model/stores/Stores.h"

namespace tw::flows {

RunFacts gatherRunFacts(stores::Stores &stores, const QString &runId)
{
    RunFacts facts;
    facts.run = stores.runs().findById(runId);
    // For an unknown run, everything else stays empty and zero.
    if (!facts.run)
        return facts;
    facts.project = stores.projects().findProject(facts.run->projectId);
    facts.flowTemplate = stores.templates().findById(facts.run->templateId);
    facts.tasks = stores.tasks().getTasksForRun(runId);
    // Only tasks whose status is Completed count towards progress.
    for (const model::Task &task : facts.tasks)
        facts.completed += task.status == model::TaskStatus::Completed ? 1 : 0;
    for (const QString &id : facts.run->dependsOnRunIds) {
        const model::FlowRun *upstream = stores.runs().findById(id);
        // Upstream runs that are missing or belong to another project are left out of the names.
        if (upstream && upstream->projectId == facts.run->projectId)
            facts.upstreamNames << upstream->name;
    }
    return facts;
}

QList<ChipListModel::Entry> areaChips(
    stores::Stores &stores, const QStringList &areaIds, const std::optional<QString> &chosen)
{
    QList<ChipListModel::Entry> chips;
    for (const QString &areaId : areaIds) {
        // Ids of missing areas are skipped, so there can be fewer chips than areaIds.
        if (const model::Area *area = stores.projects().findArea(areaId))
            chips << ChipListModel::Entry { area->id, area->name, {}, model::areaColor(area->color).color, {},
                chosen == area->id };
    }
    return chips;
}

} // namespace tw::flows
