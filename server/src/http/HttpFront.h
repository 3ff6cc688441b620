#pragma once

#include "http/HttpLimits.h"

#include <QHostAddress>
#include <QObject>
#include <memory>

namespace tw::server {

class FrontNetwork;
class Router;

// The HTTP/1.1 front: accepts connections, reads requests with Boost.Beast's parser on a network
// thread of its own, and hands each complete request to the router on the thread that created
// the front (handlers and storage stay single-threaded). Answers go back in request order; one
// request per connection is in the router at a time, so pipelined requests wait their turn.
//
// The framing is strict because reverse proxies rely on it: a malformed header line, a bad or
// doubled Content-Length, an unknown Transfer-Encoding or a second Authorization or Host header
// is a 400 and the connection closes. A body the route would refuse is refused from its
// declared length (413) before it is read; chunked bodies stop at the route's limit. Time-outs,
// the connection cap and the memory cap are in HttpLimits.
//
// Boost stays inside HttpFront.cpp (and BoostSources.cpp, which compiles the libraries once).
class HttpFront : public QObject {
    Q_OBJECT
public:
    HttpFront(const Router &router, HttpLimits limits, QObject *parent = nullptr);
    // Closes every connection and stops the network thread.
    ~HttpFront() override;

    // Listens and starts serving; returns the bound port (the chosen one for port 0), or 0
    // with `error` set.
    quint16 listen(const QHostAddress &address, quint16 port, QString *error);

    // The connection cap in force (the configured one, bounded by the descriptor limit).
    int maxConnections() const;

private:
    std::unique_ptr<FrontNetwork> m_network;
};

} // namespace tw::server
