#pragma once

#include <QObject>
#include <QUrl>
#include <functional>
#include <string>

class QNetworkAccessManager;

namespace tw::server {

// Checks a provider API key with the provider's cheapest authenticated call: listing models
// (GET {base}/v1/models). 2xx means valid, 401/403 invalid; anything else means the provider
// could not say, which is not the key's fault.
class ProviderProbe : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Valid, Invalid, Unreachable };
    struct Result {
        Outcome outcome;
        std::string message; // for Unreachable: what went wrong, without the key
    };
    using Callback = std::function<void(Result)>;

    ProviderProbe(QUrl anthropicBaseUrl, QUrl openaiBaseUrl, QObject *parent = nullptr);

    // `provider` is "anthropic" or "openai". `done` runs on this thread, exactly once.
    void probe(const std::string &provider, const std::string &key, Callback done);

private:
    static QUrl endpoint(const QUrl &base, const QString &path);

    QNetworkAccessManager *m_network;
    QUrl m_anthropicBaseUrl;
    QUrl m_openaiBaseUrl;
};

} // namespace tw::server
