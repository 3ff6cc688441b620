/*
 * Checks a provider API key by listing that provider's models and sorting the HTTP status into
 * valid, invalid or unreachable. probe builds the request for the named provider on its configured
 * base URL, sends it through the object's own network manager and reports through the callback
 * when the reply finishes.
 */
#include "ProviderProbe.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace tw::server {

ProviderProbe::ProviderProbe(QUrl anthropicBaseUrl, QUrl openaiBaseUrl, QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_anthropicBaseUrl(std::move(anthropicBaseUrl))
    , m_openaiBaseUrl(std::move(openaiBaseUrl))
{
}

QUrl ProviderProbe::endpoint(const QUrl &base, const QString &path)
{
    QUrl url = base;
    QString basePath = url.path();
    // Trailing slashes are dropped before the path is appended, so a base path "/proxy/" plus
    // "/v1/models" makes "/proxy/v1/models".
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + path);
    return url;
}

void ProviderProbe::probe(const std::string &provider, const std::string &key, Callback done)
{
    QNetworkRequest request;
    if (provider == "anthropic") {
        request.setUrl(endpoint(m_anthropicBaseUrl, QStringLiteral("/v1/models")));
        request.setRawHeader("x-api-key", QByteArray::fromStdString(key));
        request.setRawHeader("anthropic-version", "2023-06-01");
    } else {
        request.setUrl(endpoint(m_openaiBaseUrl, QStringLiteral("/v1/models")));
        request.setRawHeader("Authorization", "Bearer " + QByteArray::fromStdString(key));
    }
    // The request gives up after 15 seconds with no data transferred, and then ends with status 0.
    request.setTransferTimeout(15000);
    QNetworkReply *reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        // Deletion is deferred to the event loop, so the reply can still be read below.
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Status 0 means no HTTP answer arrived (a network error or the transfer timeout), so that
        // case reports Qt's error text instead of a status.
        if (status >= 200 && status < 300)
            done({ Outcome::Valid, {} });
        else if (status == 401 || status == 403)
            done({ Outcome::Invalid, {} });
        else if (status != 0)
            done({ Outcome::Unreachable, "the provider answered HTTP " + std::to_string(status) });
        else
            done({ Outcome::Unreachable, reply->errorString().toStdString() });
    });
}

} // namespace tw::server
