#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

namespace tw::server {

enum class HttpMethod { Get, Head, Post, Put, Patch, Delete, Options, Unknown };

// A request as the front hands it to the router: framing checked, body complete. Plain data, so
// it can cross from the network thread to the thread that runs the handlers.
struct HttpRequest {
    HttpMethod method = HttpMethod::Unknown;
    QStringList segments; // the path split at "/", each segment percent-decoded
    QUrlQuery query;
    QByteArray body;
    QByteArray authorization; // value of the Authorization header
    QByteArray contentType; // value of the Content-Type header (form bodies name their boundary there)
    QByteArray range; // value of the Range header (file downloads resume with it)
    // Preconditions of a conditional write (If-Match, If-None-Match), empty when not sent.
    QByteArray ifMatch;
    QByteArray ifNoneMatch;
    QHostAddress remoteAddress;
    // The route's ":name" segments, by name ("/api/keys/:keyId" gives "keyId").
    QList<std::pair<QString, QString>> params;

    QString param(QStringView name) const
    {
        for (const auto &[key, value] : params) {
            if (key == name)
                return value;
        }
        return {};
    }
    QString queryValue(const QString &key) const { return query.queryItemValue(key, QUrl::FullyDecoded); }

    // Reads the request target ("/path?query", or the same after "http://host") into `segments`
    // and `query`. The path is split before it is decoded, so an encoded "/" inside an
    // identifier stays in its segment. False for any other form ("*", "host:port").
    bool setTarget(const QByteArray &target);
};

} // namespace tw::server
