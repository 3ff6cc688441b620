#pragma once

#include "agents/AgentSettings.h"
#include "api/Authenticator.h"

#include <QObject>
#include <QThreadPool>
#include <memory>
#include <set>

namespace tw::server {

class CancelFlag;
class KeyStore;
class KeyVault;
class Providers;

// POST /api/generate-inputs: asks a model, with the caller's chosen key, for values of a
// skill's inputs and answers {"inputs": {key: text}} holding only the skill's keys with text
// values, whatever the model wrote. The call runs on a small pool of its own, so suggestions
// are not stuck behind long agent tasks.
class GenerateInputsApi : public QObject {
    Q_OBJECT
public:
    GenerateInputsApi(KeyStore &keys, const KeyVault &vault, const Providers &providers,
        const Authenticator &auth, RetryPolicy retry, QObject *parent = nullptr);
    ~GenerateInputsApi() override;
    void registerRoutes(Router &router);

private:
    void generate(const HttpRequest &request, const Caller &caller, Reply reply);

    KeyStore &m_keys;
    const KeyVault &m_vault;
    const Providers &m_providers;
    const Authenticator &m_auth;
    RetryPolicy m_retry;
    QThreadPool m_pool;
    std::set<std::shared_ptr<CancelFlag>> m_inFlight;
};

} // namespace tw::server
