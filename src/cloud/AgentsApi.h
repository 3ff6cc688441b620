/*
 * Declares the agent catalog calls. Each returns a future Reply, and the class holds its
 * BackendClient by reference, so that client must outlive it.
 */
#pragma once

#include "cloud/CatalogAgent.h"
#include "cloud/Reply.h"

#include <QFuture>
#include <QList>

namespace tw::cloud {

class BackendClient;

// The backend's agent catalog.
class AgentsApi {
public:
    explicit AgentsApi(BackendClient &client)
        : m_client(client)
    {
    }

    QFuture<Reply<QList<CatalogAgent>>> list();
    QFuture<Reply<CatalogAgent>> get(const QString &id);

private:
    BackendClient &m_client;
};

} // namespace tw::cloud
