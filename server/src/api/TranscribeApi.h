#pragma once

#include "api/Authenticator.h"

#include <QObject>
#include <QThreadPool>

#include <memory>
#include <set>
#include <string>

namespace tw::server {

class CancelFlag;
class KeyStore;
class KeyVault;

// POST /api/transcribe: a recording in the form file "audio", turned into text with the caller's
// OpenAI key (its default one, else the first active one) by the speech-to-text endpoint of the
// configured OpenAI base URL, so a compatible local server works too. Answers {"text": ...}.
// The provider is called on a small pool of its own, never on the request path.
class TranscribeApi : public QObject {
    Q_OBJECT
public:
    // The provider refuses larger files; the front refuses them before they are read.
    static constexpr std::int64_t kMaxRecordingBytes = 25 * 1024 * 1024;

    TranscribeApi(KeyStore &keys, const KeyVault &vault, std::string openaiBaseUrl, const Authenticator &auth,
        QObject *parent = nullptr);
    ~TranscribeApi() override;
    void registerRoutes(Router &router);

private:
    void transcribe(const HttpRequest &request, const Caller &caller, Reply reply);

    KeyStore &m_keys;
    const KeyVault &m_vault;
    std::string m_openaiBaseUrl;
    const Authenticator &m_auth;
    QThreadPool m_pool;
    std::set<std::shared_ptr<CancelFlag>> m_inFlight;
};

} // namespace tw::server
