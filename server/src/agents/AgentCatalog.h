#pragma once

#include "http/HttpResponse.h"

#include <QString>
#include <optional>

namespace tw::server {

// The agent catalog shipped with the server (data/agents.json, compiled in; --catalog replaces
// it). Checked in full at load, so a broken file stops the server at start-up with the place
// of the fault instead of handing the application half a catalog.
class AgentCatalog {
public:
    // Loads and checks `path` (a file or a ":/" resource). Sets `error` on failure.
    bool load(const QString &path, QString *error);

    const Json &agents() const { return m_agents; }
    // The agent whose "id" or "slug" is `idOrSlug`.
    const Json *find(const std::string &idOrSlug) const;

    static QString builtInPath() { return QStringLiteral(":/tarnwick-server/agents.json"); }

private:
    static std::optional<std::string> check(const Json &agents);
    Json m_agents = Json::array();
};

} // namespace tw::server
