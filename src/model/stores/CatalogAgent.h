#pragma once

#include "model/records/Agent.h"

#include <QList>
#include <QString>

namespace tw::stores {

// One agent of the backend's catalog as the agent store keeps it (`publicAgents`): what the
// teammate pages and the skill lookups read. The agent loader fills it from the backend's answer.
struct CatalogAgent {
    QString id; // the backend's id
    QString slug; // the local id of the agent (tasks' assigneeId)
    QString name;
    QString role;
    QString description;
    QString areaName; // its department
    QString areaColor; // the department's colour key
    QList<model::Skill> skills;

    bool operator==(const CatalogAgent &) const = default;
};

} // namespace tw::stores
