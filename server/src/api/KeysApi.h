#pragma once

#include "api/Authenticator.h"

namespace tw::server {

class Clock;
class KeyVault;
class ProviderProbe;
class KeyStore;

// The caller's AI-provider keys. The key text is sealed before it is stored and never
// answered or logged; lists show provider, label, fingerprint, default flag and status.
// Every route sees only the caller's own keys: another user's key id answers 404.
class KeysApi {
public:
    KeysApi(KeyStore &storage, const KeyVault &vault, ProviderProbe &probe, const Authenticator &auth,
        const Clock &clock);
    void registerRoutes(Router &router);

    // The short display form of a key: its well-known prefix, an ellipsis and the last four
    // characters ("sk-ant-…WxYz").
    static std::string fingerprint(const std::string &key);

private:
    HttpResponse list(const Caller &caller);
    HttpResponse create(const HttpRequest &request, const Caller &caller);
    HttpResponse remove(const HttpRequest &request, const Caller &caller);
    HttpResponse update(const HttpRequest &request, const Caller &caller);
    void test(const HttpRequest &request, const Caller &caller, Reply reply);

    KeyStore &m_storage;
    const KeyVault &m_vault;
    ProviderProbe &m_probe;
    const Authenticator &m_auth;
    const Clock &m_clock;
};

} // namespace tw::server
