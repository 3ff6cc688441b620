/*
 * Serves the agent catalog to signed-in users: the full list from a body serialized once at
 * construction, and single agents looked up by id or slug, with 404 when none matches.
 */
#include "AgentsApi.h"

#include "agents/AgentCatalog.h"

namespace tw::server {

using Method = HttpMethod;

AgentsApi::AgentsApi(const AgentCatalog &catalog, const Authenticator &auth)
    : m_catalog(catalog)
    , m_auth(auth)
    , m_listBody(HttpResponse::json(catalog.agents()).body)
{
}

void AgentsApi::registerRoutes(Router &router)
{
    router.add(Method::Get, "/api/agents", m_auth.guard([this](const HttpRequest &, const Caller &) {
        HttpResponse response;
        // Reuses the prebuilt bytes instead of serializing the catalog on each request.
        response.body = m_listBody;
        return response;
    }));
    router.add(
        Method::Get, "/api/agents/:agent", m_auth.guard([this](const HttpRequest &request, const Caller &) {
            const Json *agent = m_catalog.find(request.param(u"agent").toStdString());
            return agent ? HttpResponse::json(*agent) : HttpResponse::error(404, "Agent not found.");
        }));
}

} // namespace tw::server
