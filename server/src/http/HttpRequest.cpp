#include "HttpRequest.h"

#include <QUrl>

namespace tw::server {

bool HttpRequest::setTarget(const QByteArray &requestTarget)
{
    QByteArray target = requestTarget;
    // The absolute form ("http://host/path"), which a server must accept too; the host in it
    // plays no part in routing.
    const qsizetype scheme = target.indexOf("://");
    if (scheme > 0 && (target.startsWith("http://") || target.startsWith("https://"))) {
        const qsizetype pathStart = target.indexOf('/', scheme + 3);
        target = pathStart < 0 ? QByteArray("/") : target.mid(pathStart);
    }
    if (!target.startsWith('/'))
        return false;
    const qsizetype mark = target.indexOf('?');
    const QByteArray path = mark < 0 ? target : target.left(mark);
    segments.clear();
    for (const QByteArray &segment : path.split('/')) {
        if (!segment.isEmpty())
            segments.append(QUrl::fromPercentEncoding(segment));
    }
    query = mark < 0 ? QUrlQuery() : QUrlQuery(QString::fromUtf8(target.mid(mark + 1)));
    return true;
}

} // namespace tw::server
