#pragma once

#include "http/HttpRequest.h"
#include "http/HttpResponse.h"

#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace tw::server {

// A handler answers exactly once through `reply`, now or later (e.g. after a provider call).
using Handler = std::function<void(const HttpRequest &request, Reply reply)>;

// Maps a method and a path pattern ("/api/workspaces/:id/members/:userId") to a handler.
// Segments starting with ":" capture one path segment under their name (HttpRequest::param). A route that
// serves GET serves HEAD too (the front leaves the body out).
//
// Routes are added before the server listens and never after: the front reads them from its
// network thread (bodyLimit) while handlers run on the server's thread.
class Router {
public:
    using Method = HttpMethod;

    // The largest request body a route takes unless it says otherwise: JSON up to 1 MiB.
    static constexpr std::int64_t kDefaultBodyLimit = 1024 * 1024;

    void add(
        Method method, const QString &pattern, Handler handler, std::int64_t bodyLimit = kDefaultBodyLimit);

    // The largest body the route for `method` and `segments` takes; the default for requests
    // that match no route (they are answered 404 or 405 without looking at the body).
    std::int64_t bodyLimit(Method method, const QStringList &segments) const;

    // Routes the request: the matching handler, else 405 when only the method differs,
    // else 404.
    void dispatch(HttpRequest &request, const Reply &reply) const;

private:
    struct Route {
        Method method;
        QStringList pattern;
        Handler handler;
        std::int64_t bodyLimit;
    };
    // The route for the request (nullptr if none); `pathMatched` tells a wrong method from an
    // unknown path.
    using Params = QList<std::pair<QString, QString>>;
    const Route *find(Method method, const QStringList &segments, Params *params, bool *pathMatched) const;
    static bool matches(const QStringList &pattern, const QStringList &segments, Params *params);

    std::vector<Route> m_routes;
};

} // namespace tw::server
