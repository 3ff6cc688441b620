#pragma once

#include "model/records/InputValues.h"
#include "model/records/KeptValue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tw::model {

// One field of a skill's input schema. Schemas are kept in the order the catalog lists them,
// which is the order the fields are shown in.
struct SkillInput {
    QString name; // the key in the task's inputs
    QString label;
    bool required = false;
    QString type; // "textarea" is a multi-line field; anything else is one line
    std::optional<QString> placeholder;

    bool isMultiLine() const { return type == QLatin1String("textarea"); }

    bool operator==(const SkillInput &) const = default;
};

struct Skill {
    QString id; // the skill's slug, e.g. "daily-briefing"
    QString name;
    QString description;
    QList<SkillInput> inputSchema;
    // Path prefixes of the business-context files the skill needs; missing or empty means all.
    std::optional<QStringList> bcDeps;

    // The schema entry for `name`, or nullptr.
    const SkillInput *input(const QString &name) const;

    bool operator==(const Skill &) const = default;
};

// True when every required input has a value that is not blank after trimming.
bool skillInputsComplete(const Skill &skill, const InputValues &inputs);
bool skillInputsComplete(const Skill &skill, const std::optional<InputValues> &inputs);

// One agent of the backend's catalog, as the backend sends it and the agent store keeps it
// (`publicAgents`): what the teammate pages and the skill lookups read.
struct CatalogAgent {
    QString id; // the backend's id, sent as `agentId`
    QString slug; // the agent's local id (tasks' assigneeId); "personal-assistant" is the assistant
    QString name;
    QString role;
    QString description;
    QString areaName; // its department
    QString areaColor; // the department's colour key
    QList<Skill> skills;

    bool operator==(const CatalogAgent &) const = default;
};

// Active while it holds a task; paused when it is held back from work.
struct AgentStatusVocabulary {
    enum Value : quint8 { Idle, Active, Paused };
    static constexpr Value fallback = Idle;
    static constexpr std::array<std::pair<Value, QLatin1String>, 3> texts { {
        { Idle, QLatin1String("idle") },
        { Active, QLatin1String("active") },
        { Paused, QLatin1String("paused") },
    } };
};
using AgentStatus = KeptValue<AgentStatusVocabulary>;

// An AI teammate as the pages show it.
struct Agent {
    QString id; // the catalog agent's slug
    QString name;
    QString role; // job title
    QString description;
    QString avatarInitials;
    AgentStatus status = AgentStatus::Idle;
    QStringList skills; // skill names
    std::optional<QString> activeTaskId;

    bool operator==(const Agent &) const = default;
};

// An agent resolved from the catalog, with its full skills.
struct AgentProfile {
    QString id; // the slug
    QString name;
    QString role;
    QString description;
    QString avatarInitials;
    QString systemPrompt; // always empty
    QList<Skill> skills;

    // The skill with `id`, or nullptr.
    const Skill *skill(const QString &id) const;

    bool operator==(const AgentProfile &) const = default;
};

} // namespace tw::model
