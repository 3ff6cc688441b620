/*
 * Fetches the backend's agent catalog, either as a whole list or as one entry by id. mapJson reads
 * each JSON answer with readCatalogAgent.
 */
#include "cloud/AgentsApi.h"

#include "cloud/BackendClient.h"
#include "cloud/ReplyMapping.h"

namespace tw::cloud {

QFuture<Reply<QList<CatalogAgent>>> AgentsApi::list()
{
    return mapJson<QList<CatalogAgent>>(
        m_client.requestJson("GET", QStringLiteral("/api/agents")), [](const Json &json) {
            return wire::listOf<CatalogAgent>(json, "the agent list", readCatalogAgent);
        });
}

QFuture<Reply<CatalogAgent>> AgentsApi::get(const QString &id)
{
    // The id is percent-encoded so that it stays a single path segment.
    return mapJson<CatalogAgent>(
        m_client.requestJson("GET", "/api/agents/" + BackendClient::pathSegment(id)), readCatalogAgent);
}

} // namespace tw::cloud
