#include "cloud/CatalogAgent.h"

namespace tw::cloud {

namespace {

SkillInputField readInput(const QString &name, const Json &json)
{
    wire::object(json, "a skill input");
    return { name, wire::text(json, "label"), wire::boolean(json, "required"), wire::text(json, "type"),
        wire::optionalText(json, "placeholder") };
}

} // namespace

CatalogSkill readCatalogSkill(const Json &json)
{
    wire::object(json, "a skill");
    CatalogSkill skill;
    skill.id = wire::requiredText(json, "id");
    skill.name = wire::text(json, "name");
    skill.description = wire::text(json, "description");
    skill.bcDeps = wire::optionalTextList(json, "bcDeps");
    const auto schema = json.find("inputSchema");
    if (schema != json.end() && !schema->is_null()) {
        for (const auto &[key, field] : wire::object(*schema, "an input schema").items())
            skill.inputSchema.append(readInput(wire::fromUtf8(key), field));
    }
    return skill;
}

CatalogAgent readCatalogAgent(const Json &json)
{
    wire::object(json, "an agent");
    return { wire::requiredText(json, "id"), wire::text(json, "slug"), wire::text(json, "name"),
        wire::text(json, "role"), wire::text(json, "description"), wire::text(json, "areaName"),
        wire::text(json, "areaColor"),
        wire::listOf<CatalogSkill>(wire::arrayField(json, "skills"), "skills", readCatalogSkill) };
}

} // namespace tw::cloud
