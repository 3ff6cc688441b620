/*
 * Maps each key operation onto a request under /api/keys, placing the id as a path segment, and
 * turns the answers into typed replies through mapJson or ignoreAnswer.
 */
#include "cloud/KeysApi.h"

#include "cloud/BackendClient.h"
#include "cloud/ReplyMapping.h"

namespace tw::cloud {

namespace {

QString keyPath(const QString &id)
{
    return "/api/keys/" + BackendClient::pathSegment(id);
}

} // namespace

QFuture<Reply<QList<ProviderKey>>> KeysApi::list()
{
    return mapJson<QList<ProviderKey>>(
        m_client.requestJson("GET", QStringLiteral("/api/keys")), [](const Json &json) {
            return wire::listOf<ProviderKey>(json, "the key list", ProviderKey::fromJson);
        });
}

QFuture<Reply<void>> KeysApi::create(
    const QString &provider, const QString &key, const std::optional<QString> &label)
{
    // Whitespace around the pasted key is trimmed; the label is sent only when given.
    Json body = { { "provider", wire::utf8(provider) }, { "key", wire::utf8(key.trimmed()) } };
    if (label)
        body["label"] = wire::utf8(*label);
    return ignoreAnswer(m_client.requestJson("POST", QStringLiteral("/api/keys"), body));
}

QFuture<Reply<void>> KeysApi::remove(const QString &id)
{
    return ignoreAnswer(m_client.requestJson("DELETE", keyPath(id)));
}

QFuture<Reply<bool>> KeysApi::test(const QString &id)
{
    // Yields the answer's "valid" member as read by wire::boolean; a wrongly shaped answer becomes
    // a parse error.
    return mapJson<bool>(m_client.requestJson("POST", keyPath(id) + "/test"),
        [](const Json &json) { return wire::boolean(json, "valid"); });
}

QFuture<Reply<void>> KeysApi::update(const QString &id, const Json &fields)
{
    // The fields object goes out as given, so the caller chooses which members change.
    return ignoreAnswer(m_client.requestJson("PATCH", keyPath(id), fields));
}

} // namespace tw::cloud
