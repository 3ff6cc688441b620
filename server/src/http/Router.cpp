/*
 * Keeps routes in the order they are added and answers a request with the first route whose
 * segment count, literal segments and method all match. find walks every route; a path that
 * matches with the wrong method only sets a flag, so dispatch can tell 405 from 404. Captures from
 * ":" segments go into the request's params, and an exception thrown by a handler becomes a 500.
 */
#include "Router.h"

#include <QtGlobal>
#include <exception>

namespace tw::server {

void Router::add(Method method, const QString &pattern, Handler handler, std::int64_t bodyLimit)
{
    // Empty segments are dropped, so "/api/x/" and "api/x" give the same pattern.
    m_routes.push_back(
        Route { method, pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts), std::move(handler), bodyLimit });
}

bool Router::matches(const QStringList &pattern, const QStringList &segments, Params *params)
{
    if (pattern.size() != segments.size())
        return false;
    // Cleared for each candidate, so captures from an earlier route of the same length do not
    // carry over. For example, pattern api/workspaces/:id against api/workspaces/w1 leaves
    // [("id","w1")].
    params->clear();
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QString &expected = pattern.at(i);
        if (expected.startsWith(QLatin1Char(':'))) {
            if (segments.at(i).isEmpty())
                return false;
            params->append({ expected.mid(1), segments.at(i) });
        } else if (expected != segments.at(i)) {
            return false;
        }
    }
    return true;
}

const Router::Route *Router::find(
    Method method, const QStringList &segments, Params *params, bool *pathMatched) const
{
    // HEAD is GET without the body.
    const Method wanted = method == Method::Head ? Method::Get : method;
    *pathMatched = false;
    for (const Route &route : m_routes) {
        if (!matches(route.pattern, segments, params))
            continue;
        // The first route in add order wins when several patterns fit the same path.
        if (route.method == wanted)
            return &route;
        *pathMatched = true;
    }
    return nullptr;
}

std::int64_t Router::bodyLimit(Method method, const QStringList &segments) const
{
    // A local list keeps this lookup, made before the body is read, from writing into any request.
    Params params;
    bool pathMatched = false;
    const Route *route = find(method, segments, &params, &pathMatched);
    return route ? route->bodyLimit : kDefaultBodyLimit;
}

void Router::dispatch(HttpRequest &request, const Reply &reply) const
{
    bool pathMatched = false;
    const Route *route = find(request.method, request.segments, &request.params, &pathMatched);
    if (!route) {
        // find may have left captures from a route whose literal segment failed late in the path.
        request.params.clear();
        if (pathMatched)
            reply(HttpResponse::error(405, "This address does not accept that method."));
        else
            reply(HttpResponse::error(404, "Not found."));
        return;
    }
    try {
        route->handler(request, reply);
    } catch (const std::exception &e) {
        // Storage failures and the like: the request fails, the server carries on.
        qWarning("Request failed: %s", e.what());
        reply(HttpResponse::error(500, "Something went wrong on the server. Try again in a moment."));
    }
}

} // namespace tw::server
