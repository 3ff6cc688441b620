/*
 * Validates and holds the agent catalog, a JSON list of agents, each with its skills. load reads a
 * file and parses it without exceptions, then runs check, and replaces m_agents only when both
 * succeed, so a failed load keeps the previous catalog. check reports only the first problem, as a
 * sentence with 1-based agent and skill positions. find searches the held list linearly by id or
 * slug.
 */
#include "AgentCatalog.h"

#include <QFile>
#include <set>

namespace tw::server {

namespace {

bool isText(const Json &object, const char *key)
{
    const auto it = object.find(key);
    // A key counts as text only if it is present, is a JSON string and is non-empty; numbers and
    // empty strings fail.
    return it != object.end() && it->is_string() && !it->get<std::string>().empty();
}

std::optional<std::string> checkSkill(const Json &skill, const std::string &where)
{
    if (!skill.is_object())
        return where + " is not an object";
    for (const char *key : { "id", "name", "description" })
        if (!isText(skill, key))
            return where + " needs a text \"" + key + "\"";
    const auto schema = skill.find("inputSchema");
    if (schema == skill.end() || !schema->is_object())
        return where + " needs an \"inputSchema\" object";
    // Each input field needs a non-empty label and type and a boolean "required"; "placeholder" is
    // optional but must be text when present.
    for (const auto &[key, field] : schema->items()) {
        const std::string at = where + " input \"" + key + "\"";
        if (!field.is_object() || !isText(field, "label") || !isText(field, "type"))
            return at + " needs a text \"label\" and \"type\"";
        if (!field.contains("required") || !field["required"].is_boolean())
            return at + " needs a boolean \"required\"";
        if (field.contains("placeholder") && !field["placeholder"].is_string())
            return at + " has a \"placeholder\" that is not text";
    }
    const auto deps = skill.find("bcDeps");
    if (deps == skill.end())
        return where + " needs \"bcDeps\" (a list of paths, or null)";
    // "bcDeps" must be present, but it may be null. An empty list passes, as does a list holding
    // only strings.
    if (!deps->is_null()) {
        if (!deps->is_array())
            return where + " has \"bcDeps\" that is neither a list nor null";
        for (const auto &dep : *deps)
            if (!dep.is_string())
                return where + " has a \"bcDeps\" entry that is not text";
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> AgentCatalog::check(const Json &agents)
{
    if (!agents.is_array())
        return "the catalog must be a JSON list of agents";
    std::set<std::string> ids;
    std::set<std::string> slugs;
    for (size_t i = 0; i < agents.size(); ++i) {
        const Json &agent = agents[i];
        // The positions are 1-based, giving messages such as: agent 2 (writer) skill 1 input
        // "title" needs a boolean "required".
        const std::string where = "agent " + std::to_string(i + 1);
        if (!agent.is_object())
            return where + " is not an object";
        for (const char *key : { "id", "slug", "name", "role", "description", "areaName", "areaColor" })
            if (!isText(agent, key))
                return where + " needs a text \"" + key + "\"";
        // Ids and slugs go into separate sets, so each must be unique among its own kind. An empty
        // list passes the whole check.
        if (!ids.insert(agent["id"].get<std::string>()).second
            || !slugs.insert(agent["slug"].get<std::string>()).second)
            return where + " repeats an id or slug";
        const auto skills = agent.find("skills");
        if (skills == agent.end() || !skills->is_array())
            return where + " needs a \"skills\" list";
        for (size_t s = 0; s < skills->size(); ++s)
            if (auto problem = checkSkill((*skills)[s],
                    where + " (" + agent["slug"].get<std::string>() + ") skill " + std::to_string(s + 1)))
                return problem;
    }
    return std::nullopt;
}

bool AgentCatalog::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the agent catalog %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray text = file.readAll();
    // With exceptions disabled, bad JSON comes back as a discarded value instead of throwing.
    Json agents = Json::parse(text.constBegin(), text.constEnd(), nullptr, false);
    if (agents.is_discarded()) {
        *error = QStringLiteral("the agent catalog %1 is not valid JSON").arg(path);
        return false;
    }
    if (const auto problem = check(agents)) {
        *error = QStringLiteral("the agent catalog %1 is not usable: %2")
                     .arg(path, QString::fromStdString(*problem));
        return false;
    }
    m_agents = std::move(agents);
    return true;
}

const Json *AgentCatalog::find(const std::string &idOrSlug) const
{
    // The returned pointer points into m_agents and stays valid until a later load replaces the
    // list. When one agent's id equals another agent's slug, the agent earlier in the list wins.
    for (const Json &agent : m_agents)
        if (agent["id"] == idOrSlug || agent["slug"] == idOrSlug)
            return &agent;
    return nullptr;
}

} // namespace tw::server
