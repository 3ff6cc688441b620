/*
 * Lists the four run-status texts and checks a text against them.
 */
#include "model/records/FlowRun.h"

namespace tw::model {

const QStringList &flowRunStatuses()
{
    static const QStringList statuses { QStringLiteral("active"), QStringLiteral("paused"),
        QStringLiteral("completed"), QStringLiteral("cancelled") };
    return statuses;
}

bool isFlowRunStatus(const QString &status)
{
    // The match is exact and case-sensitive, so "Active" is not a status.
    return flowRunStatuses().contains(status);
}

} // namespace tw::model
