#pragma once

#include "api/Authenticator.h"

namespace tw::server {

class AgentCatalog;

// GET /api/agents and GET /api/agents/{id or slug}: the catalog, for any signed-in user.
class AgentsApi {
public:
    AgentsApi(const AgentCatalog &catalog, const Authenticator &auth);
    void registerRoutes(Router &router);

private:
    const AgentCatalog &m_catalog;
    const Authenticator &m_auth;
    QByteArray m_listBody; // the list never changes while the server runs
};

} // namespace tw::server
