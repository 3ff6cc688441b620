#pragma once

#include "cloud/WireFormat.h"
#include "model/records/Agent.h"

#include <QList>
#include <QString>

namespace tw::cloud {

// A skill of the catalog is the domain record `Skill` in its catalog form (with `bcDeps`);
// its inputs are `SkillInput`s, in the order the backend sent.
using CatalogSkill = tw::model::Skill;
using SkillInputField = tw::model::SkillInput;

CatalogSkill readCatalogSkill(const Json &json);

// An agent of the backend's catalog.
struct CatalogAgent {
    QString id; // the backend's id, sent as `agentId`
    QString slug; // the agent's local id; "personal-assistant" is the assistant
    QString name;
    QString role;
    QString description;
    QString areaName;
    QString areaColor;
    QList<CatalogSkill> skills;

    static CatalogAgent fromJson(const Json &json);
};

} // namespace tw::cloud
