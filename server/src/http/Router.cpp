#include "Router.h"

#include <QtGlobal>
#include <exception>

namespace tw::server {

namespace {

QStringList splitPath(const QString &path)
{
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts;
}

} // namespace

void Router::add(Method method, const QString &pattern, Handler handler)
{
    m_routes.push_back(Route { method, splitPath(pattern), std::move(handler) });
}

bool Router::matches(const QStringList &pattern, const QStringList &segments, QStringList *params)
{
    if (pattern.size() != segments.size())
        return false;
    params->clear();
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QString &expected = pattern.at(i);
        if (expected.startsWith(QLatin1Char(':'))) {
            if (segments.at(i).isEmpty())
                return false;
            params->append(segments.at(i));
        } else if (expected != segments.at(i)) {
            return false;
        }
    }
    return true;
}

void Router::dispatch(HttpRequest &request, const Reply &reply) const
{
    bool pathMatched = false;
    QStringList params;
    for (const Route &route : m_routes) {
        if (!matches(route.pattern, request.segments, &params))
            continue;
        if (route.method != request.method) {
            pathMatched = true;
            continue;
        }
        request.params = params;
        try {
            route.handler(request, reply);
        } catch (const std::exception &e) {
            // Storage failures and the like: the request fails, the server carries on.
            qWarning("Request failed: %s", e.what());
            reply(HttpResponse::error(500, "Something went wrong on the server. Try again in a moment."));
        }
        return;
    }
    if (pathMatched)
        reply(HttpResponse::error(405, "This address does not accept that method."));
    else
        reply(HttpResponse::error(404, "Not found."));
}

} // namespace tw::server
