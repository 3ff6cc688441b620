#include "cloud/ConnectorsApi.h"

#include "cloud/BackendClient.h"
#include "cloud/ReplyMapping.h"

namespace tw::cloud {

QFuture<Reply<QList<ConnectorAccount>>> ConnectorsApi::list()
{
    return mapJson<QList<ConnectorAccount>>(
        m_client.requestJson("GET", QStringLiteral("/api/connectors")), [](const Json &json) {
            return wire::listOf<ConnectorAccount>(json, "the account list", ConnectorAccount::fromJson);
        });
}

QFuture<Reply<QString>> ConnectorsApi::prepare(const QString &provider)
{
    return mapJson<QString>(
        m_client.requestJson("POST", "/api/connectors/" + BackendClient::pathSegment(provider) + "/prepare"),
        [](const Json &json) { return wire::requiredText(json, "connectUrl"); });
}

QFuture<Reply<void>> ConnectorsApi::disconnect(const QString &accountId)
{
    return ignoreAnswer(
        m_client.requestJson("DELETE", "/api/connectors/" + BackendClient::pathSegment(accountId)));
}

} // namespace tw::cloud
