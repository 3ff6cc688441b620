#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

namespace tw::server {

// A request copied out of QHttpServerRequest, so that a handler may answer later (the Qt object
// is reused for the next request on the same connection).
struct HttpRequest {
    QHttpServerRequest::Method method = QHttpServerRequest::Method::Unknown;
    QStringList segments; // the path split at "/", each segment percent-decoded
    QUrlQuery query;
    QByteArray body;
    QByteArray authorization; // value of the Authorization header
    QHostAddress remoteAddress;
    QStringList params; // values of the route's ":name" segments, in order

    QString param(int index) const { return params.value(index); }
    QString queryValue(const QString &key) const { return query.queryItemValue(key, QUrl::FullyDecoded); }
};

} // namespace tw::server
