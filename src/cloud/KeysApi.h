#pragma once

#include "cloud/ProviderKey.h"
#include "cloud/Reply.h"

#include <QFuture>
#include <QList>

#include <optional>

namespace tw::cloud {

class BackendClient;

// The user's AI-provider keys.
class KeysApi {
public:
    explicit KeysApi(BackendClient &client)
        : m_client(client)
    {
    }

    QFuture<Reply<QList<ProviderKey>>> list();
    // Stores a key; `key` is sent trimmed. The answer is not read: callers list again.
    QFuture<Reply<void>> create(
        const QString &provider, const QString &key, const std::optional<QString> &label = std::nullopt);
    // The `delete` operation (a C++ keyword, hence the name).
    QFuture<Reply<void>> remove(const QString &id);
    // Asks the backend to try the key; yields its `valid` answer.
    QFuture<Reply<bool>> test(const QString &id);
    // Changes fields of a key; the application sends only {"isDefault": true}.
    QFuture<Reply<void>> update(const QString &id, const Json &fields);

private:
    BackendClient &m_client;
};

} // namespace tw::cloud
