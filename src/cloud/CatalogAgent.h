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

// An agent of the backend's catalog is the domain record `CatalogAgent`.
using CatalogAgent = tw::model::CatalogAgent;

CatalogAgent readCatalogAgent(const Json &json);

} // namespace tw::cloud
