#pragma once

#include "http/HttpRequest.h"
#include "http/HttpResponse.h"

#include <QHttpServerRequest>
#include <QStringList>
#include <functional>
#include <vector>

namespace tw::server {

// A handler answers exactly once through `reply`, now or later (e.g. after a provider call).
using Handler = std::function<void(const HttpRequest &request, Reply reply)>;

// Maps a method and a path pattern ("/api/workspaces/:id/members/:userId") to a handler.
// Segments starting with ":" capture one path segment into HttpRequest::params.
class Router {
public:
    using Method = QHttpServerRequest::Method;

    void add(Method method, const QString &pattern, Handler handler);

    // Routes the request: the matching handler, else 405 when only the method differs,
    // else 404.
    void dispatch(HttpRequest &request, const Reply &reply) const;

private:
    struct Route {
        Method method;
        QStringList pattern;
        Handler handler;
    };
    static bool matches(const QStringList &pattern, const QStringList &segments, QStringList *params);

    std::vector<Route> m_routes;
};

} // namespace tw::server
