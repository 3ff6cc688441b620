/*
 * Linear lookups over schemas and skill lists, plus the check that required skill inputs are
 * filled.
 */
#include "model/records/Agent.h"

namespace tw::model {

const SkillInput *Skill::input(const QString &inputName) const
{
    for (const SkillInput &in : inputSchema) {
        if (in.name == inputName)
            return &in;
    }
    return nullptr;
}

bool skillInputsComplete(const Skill &skill, const InputValues &inputs)
{
    for (const SkillInput &in : skill.inputSchema) {
        // A missing input reads as empty, and a whitespace-only value counts as blank.
        if (in.required && inputs.value(in.name).trimmed().isEmpty())
            return false;
    }
    return true;
}

bool skillInputsComplete(const Skill &skill, const std::optional<InputValues> &inputs)
{
    // Null inputs count as none given, so the skill is complete only when it has no required
    // input.
    return skillInputsComplete(skill, inputs.value_or(InputValues {}));
}

const Skill *AgentProfile::skill(const QString &skillId) const
{
    for (const Skill &s : skills) {
        if (s.id == skillId)
            return &s;
    }
    return nullptr;
}

} // namespace tw::model
