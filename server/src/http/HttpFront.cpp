#include "HttpFront.h"

#include "http/ConnectionBudget.h"
#include "http/HttpRequest.h"
#include "http/HttpResponse.h"
#include "http/Router.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <QMetaObject>

#include <array>
#include <limits>
#include <mutex>
#include <optional>
#include <sys/resource.h>
#include <thread>
#include <unordered_map>

namespace tw::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using beast::error_code;

namespace {

// Reads are small while a connection waits for a header, so a thousand idle connections cost
// little, and larger once a body is coming.
constexpr std::size_t kHeaderReadBytes = 1024;
constexpr std::size_t kBodyReadBytes = 16 * 1024;
// A connection's buffer larger than this is given back once its request is done.
constexpr std::size_t kKeptBufferBytes = 4 * 1024;
// After a refusal the client's remaining bytes are read and dropped for this long, so that the
// refusal reaches it instead of being lost to a reset.
constexpr std::chrono::seconds kLingerTime { 2 };
// How long accepting pauses when the process is out of descriptors.
constexpr std::chrono::milliseconds kAcceptBackoff { 100 };

HttpMethod methodOf(http::verb verb)
{
    switch (verb) {
    case http::verb::get:
        return HttpMethod::Get;
    case http::verb::head:
        return HttpMethod::Head;
    case http::verb::post:
        return HttpMethod::Post;
    case http::verb::put:
        return HttpMethod::Put;
    case http::verb::patch:
        return HttpMethod::Patch;
    case http::verb::delete_:
        return HttpMethod::Delete;
    case http::verb::options:
        return HttpMethod::Options;
    default:
        return HttpMethod::Unknown;
    }
}

QByteArray bytes(beast::string_view text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

std::string sizeText(std::int64_t bytes)
{
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return std::to_string(bytes / (1024 * 1024)) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0)
        return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + " bytes";
}

QHostAddress hostAddress(const tcp::socket &socket)
{
    error_code ec;
    asio::ip::address address = socket.remote_endpoint(ec).address();
    if (ec)
        return {};
    // A dual-stack listener sees IPv4 clients as ::ffff:a.b.c.d; rate limits key on the
    // plain form.
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    return QHostAddress(QString::fromStdString(address.to_string()));
}

} // namespace

class Connection;

// Requests on their way to the router's thread and answers on their way back. Each side wakes
// the other only when its queue was empty, so under load one wake-up carries many requests.
// Shared with every Reply, which may outlive the network: it then finds `io` gone.
struct Handoff {
    struct Inbound {
        HttpRequest request;
        std::weak_ptr<Connection> connection;
    };
    struct Outbound {
        std::weak_ptr<Connection> connection;
        HttpResponse response;
    };
    std::mutex mutex;
    asio::io_context *io = nullptr; // both null before listening and once the network stopped
    FrontNetwork *network = nullptr;
    std::vector<Inbound> toRouter;
    std::vector<Outbound> toNetwork;
};

// Everything on the network thread: the listening socket, the connections and their budget.
class FrontNetwork {
public:
    FrontNetwork(HttpFront &front, const Router &router, HttpLimits limits);
    ~FrontNetwork();

    quint16 listen(const QHostAddress &address, quint16 port, QString *error);

    const HttpLimits &limits() const { return m_limits; }
    ConnectionBudget &budget() { return m_budget; }

    // Hands a complete request to the router on the front's thread; the answer comes back
    // to `connection` on the network thread, unless it has gone by then.
    void dispatch(const std::shared_ptr<Connection> &connection, HttpRequest request);
    // On the router's thread: the requests handed over since the last call.
    void runRequests();
    // On the network thread: the answers handed back since the last call.
    void runAnswers();
    std::int64_t bodyLimit(HttpMethod method, const QStringList &segments) const
    {
        return m_router.bodyLimit(method, segments);
    }

    // A connection closed: it is dropped once its handlers have run.
    void closed(Connection *connection);

private:
    void accept();
    void onAccepted(tcp::socket socket);

    // Declared first so it is destroyed last, after everything that holds its sockets.
    asio::io_context m_io { 1 };
    asio::executor_work_guard<asio::io_context::executor_type> m_work;
    tcp::acceptor m_acceptor;
    asio::steady_timer m_acceptBackoff;
    HttpFront &m_front;
    const Router &m_router;
    HttpLimits m_limits;
    ConnectionBudget m_budget;
    std::unordered_map<Connection *, std::shared_ptr<Connection>> m_connections;
    std::shared_ptr<Handoff> m_handoff = std::make_shared<Handoff>();
    bool m_stopping = false;
    std::thread m_thread;
};

// One client connection: reads a request, checks its framing, waits for the router's answer,
// writes it, and reads the next. Lives on the network thread.
class Connection final : public std::enable_shared_from_this<Connection>, public ConnectionBudget::Member {
public:
    Connection(FrontNetwork &network, tcp::socket socket)
        : m_network(network)
        , m_stream(std::move(socket))
        , m_remote(hostAddress(m_stream.socket()))
    {
    }
    ~Connection() override { close(); }

    void start()
    {
        m_network.budget().opened(*this);
        awaitRequest();
        read();
    }

    void evict() override { close(); }

    // The router's answer, back on the network thread.
    void answer(const HttpResponse &response)
    {
        // A second answer to one request would land in the middle of the next exchange.
        if (m_closed || !std::exchange(m_awaitingAnswer, false))
            return;
        m_network.budget().charge(*this, m_buffer.capacity());
        send(response, m_keepAlive);
    }

    // Closes the socket at once (eviction, errors, the end of a lingering close).
    void close()
    {
        if (m_closed)
            return;
        m_closed = true;
        m_stream.close();
        m_parser.reset();
        m_network.budget().closed(*this);
        m_network.closed(this);
    }

private:
    const HttpLimits &limits() const { return m_network.limits(); }

    // Ready for the next request: a fresh parser, and the connection may be closed to make room
    // until the request's first byte arrives.
    void awaitRequest()
    {
        m_parser.emplace();
        m_parser->header_limit(std::uint32_t(limits().maxHeaderBytes));
        // The route's limit is known once the header names the route (checkHeader).
        m_parser->body_limit(std::numeric_limits<std::uint64_t>::max());
        m_requestLineDone = false;
        m_headerChecked = false;
        m_sendContinue = false;
        m_head = false;
        m_request = HttpRequest();
        if (m_buffer.size() == 0 && m_buffer.capacity() > kKeptBufferBytes)
            m_buffer.shrink_to_fit();
        m_network.budget().charge(*this, m_buffer.capacity());
        m_requestStarted = m_buffer.size() > 0; // pipelined: already here
        if (m_requestStarted) {
            m_stream.expires_after(limits().headerTimeout);
        } else {
            m_stream.expires_after(limits().idleTimeout);
            m_network.budget().startWaiting(*this);
        }
    }

    void read()
    {
        const bool inBody = m_parser->is_header_done();
        if (inBody)
            m_stream.expires_after(limits().bodyTimeout); // the longest silence, not the whole body
        const std::size_t size
            = inBody ? kBodyReadBytes : std::max(kHeaderReadBytes, m_buffer.capacity() - m_buffer.size());
        m_stream.async_read_some(m_buffer.prepare(size),
            [self = shared_from_this()](error_code ec, std::size_t count) { self->onRead(ec, count); });
    }

    void onRead(error_code ec, std::size_t count)
    {
        if (m_closed)
            return;
        if (ec) {
            // The client left, went silent past a time-out, or was evicted: nothing to answer.
            close();
            return;
        }
        m_buffer.commit(count);
        if (!m_requestStarted) {
            // The header has its own deadline from its first byte on.
            m_requestStarted = true;
            m_network.budget().stopWaiting(*this);
            m_stream.expires_after(limits().headerTimeout);
        }
        parse();
    }

    // Feeds what has arrived to the parser; refuses, asks for more, or hands the request on.
    void parse()
    {
        while (m_buffer.size() > 0 && !m_parser->is_done()) {
            error_code ec;
            const std::size_t used = m_parser->put(m_buffer.data(), ec);
            m_buffer.consume(used);
            // The parser takes the request line as soon as it is complete, the headers only
            // once they all are.
            m_requestLineDone = m_requestLineDone || used > 0;
            if (ec == http::error::need_more || (!ec && used == 0))
                break;
            if (ec) {
                refuseMalformed(ec);
                return;
            }
            if (m_parser->is_header_done() && !m_headerChecked) {
                m_headerChecked = true;
                if (!checkHeader())
                    return;
            }
        }
        const std::size_t held
            = m_buffer.capacity() + (m_parser->is_header_done() ? m_parser->get().body().size() : 0);
        if (!m_network.budget().charge(*this, held)) {
            refuse(503, "The server is busy. Try again in a moment.");
            return;
        }
        if (m_parser->is_done()) {
            dispatch();
        } else if (m_sendContinue) {
            m_sendContinue = false;
            static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
            m_stream.expires_after(limits().writeTimeout);
            asio::async_write(m_stream, asio::buffer(kContinue, sizeof kContinue - 1),
                [self = shared_from_this()](error_code ec, std::size_t) {
                    if (self->m_closed)
                        return;
                    if (ec)
                        self->close();
                    else
                        self->read();
                });
        } else {
            read();
        }
    }

    // The framing rules a proxy in front of us relies on, and the route's body limit. False
    // when the request was refused.
    bool checkHeader()
    {
        const auto &message = m_parser->get();
        m_http10 = message.version() < 11;
        m_head = message.method() == http::verb::head;
        m_keepAlive = m_parser->keep_alive();

        const auto hosts = message.count(http::field::host);
        if (hosts > 1 || (hosts == 0 && !m_http10))
            return refuse(400, "The request needs exactly one Host header.");
        if (message.count(http::field::authorization) > 1)
            return refuse(400, "The request has more than one Authorization header. Send one.");
        if (message.count(http::field::range) > 1)
            return refuse(400, "The request has more than one Range header. Send one.");
        if (message.count(http::field::if_match) > 1 || message.count(http::field::if_none_match) > 1)
            return refuse(400, "The request has more than one precondition header of a kind. Send one.");
        const auto codings = message.count(http::field::transfer_encoding);
        if (codings > 0) {
            // Only plain "chunked": anything else leaves the body's end for a proxy and for us
            // to disagree on.
            if (m_http10 || codings > 1 || !m_parser->chunked())
                return refuse(400, "The request's Transfer-Encoding is not one this server reads.");
            if (!beast::iequals(message[http::field::transfer_encoding], "chunked"))
                return refuse(501, "This server reads chunked request bodies without other codings.");
        }

        m_request.method = methodOf(message.method());
        if (!m_request.setTarget(bytes(message.target())))
            return refuse(400, "The request's address must start with \"/\".");
        m_request.authorization = bytes(message[http::field::authorization]);
        m_request.contentType = bytes(message[http::field::content_type]);
        m_request.range = bytes(message[http::field::range]);
        m_request.ifMatch = bytes(message[http::field::if_match]);
        m_request.ifNoneMatch = bytes(message[http::field::if_none_match]);
        m_request.remoteAddress = m_remote;

        m_bodyLimit = m_network.bodyLimit(m_request.method, m_request.segments);
        const auto declared = m_parser->content_length();
        if (declared && *declared > std::uint64_t(m_bodyLimit))
            return refuse(413, "The request body is larger than the " + sizeText(m_bodyLimit) + " limit.");
        m_parser->body_limit(std::uint64_t(m_bodyLimit));
        const bool bodyComing = m_parser->chunked() || (declared && *declared > 0);
        m_sendContinue
            = bodyComing && !m_http10 && beast::iequals(message[http::field::expect], "100-continue");
        return true;
    }

    void refuseMalformed(error_code ec)
    {
        if (ec == http::error::body_limit) {
            refuse(413, "The request body is larger than the " + sizeText(m_bodyLimit) + " limit.");
        } else if (ec == http::error::header_limit) {
            if (m_requestLineDone)
                refuse(431, "The request's headers are larger than this server accepts.");
            else
                refuse(414, "The request's address is longer than this server accepts.");
        } else {
            refuse(400, "The request is not well-formed HTTP: " + ec.message() + ".");
        }
    }

    void dispatch()
    {
        m_request.body = QByteArray::fromStdString(m_parser->get().body());
        // Counted until answered: a request waiting for the router still holds its body.
        m_network.budget().charge(*this, m_buffer.capacity() + std::size_t(m_request.body.size()));
        m_parser.reset();
        m_stream.expires_never();
        m_awaitingAnswer = true;
        m_network.dispatch(shared_from_this(), std::move(m_request));
    }

    // Answers and closes: the request cannot be read to its end, or should not be.
    bool refuse(int status, const std::string &message)
    {
        m_network.budget().stopWaiting(*this);
        send(HttpResponse::error(status, message), false);
        return false;
    }

    void send(const HttpResponse &response, bool keepAlive)
    {
        m_outHead = response.head(keepAlive, m_http10);
        // Never a body after HEAD; its Content-Length still says what GET would send.
        m_outBody = m_head ? QByteArray() : response.body;
        const std::array<asio::const_buffer, 2> buffers { asio::buffer(
                                                              m_outHead.constData(), m_outHead.size()),
            asio::buffer(m_outBody.constData(), m_outBody.size()) };
        m_stream.expires_after(limits().writeTimeout);
        asio::async_write(
            m_stream, buffers, [self = shared_from_this(), keepAlive](error_code ec, std::size_t) {
                self->onWritten(ec, keepAlive);
            });
    }

    void onWritten(error_code ec, bool keepAlive)
    {
        m_outHead.clear();
        m_outBody.clear();
        if (m_closed)
            return;
        if (ec) {
            close();
        } else if (!keepAlive) {
            closeGracefully();
        } else {
            awaitRequest();
            parse(); // a pipelined request may be here already; otherwise this reads
        }
    }

    // Stops sending and drops what the client still sends for a moment before closing, so an
    // answer written while the client was still sending is not destroyed by a reset.
    void closeGracefully()
    {
        error_code ignored;
        m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        m_parser.reset();
        m_buffer = beast::flat_buffer();
        m_network.budget().charge(*this, 0);
        m_stream.expires_after(kLingerTime);
        drain();
    }

    void drain()
    {
        static std::array<char, 16 * 1024> discard; // only ever written, on the one network thread
        m_stream.async_read_some(
            asio::buffer(discard), [self = shared_from_this()](error_code ec, std::size_t) {
                if (self->m_closed)
                    return;
                if (ec)
                    self->close();
                else
                    self->drain();
            });
    }

    FrontNetwork &m_network;
    beast::tcp_stream m_stream;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    HttpRequest m_request; // filled in as the header is checked
    QHostAddress m_remote;
    QByteArray m_outHead; // an answer being written
    QByteArray m_outBody;
    std::int64_t m_bodyLimit = 0;
    bool m_requestStarted = false;
    bool m_requestLineDone = false;
    bool m_headerChecked = false;
    bool m_sendContinue = false;
    bool m_head = false;
    bool m_http10 = false;
    bool m_keepAlive = true;
    bool m_awaitingAnswer = false;
    bool m_closed = false;
};

FrontNetwork::FrontNetwork(HttpFront &front, const Router &router, HttpLimits limits)
    : m_work(asio::make_work_guard(m_io))
    , m_acceptor(m_io)
    , m_acceptBackoff(m_io)
    , m_front(front)
    , m_router(router)
    , m_limits(limits)
    , m_budget(limits.maxConnectionsFor([] {
        rlimit limit {};
        return ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
            ? long(limit.rlim_cur)
            : 1024L;
    }()),
          limits.maxBufferedBytes)
{
}

FrontNetwork::~FrontNetwork()
{
    {
        const std::lock_guard lock(m_handoff->mutex);
        m_handoff->io = nullptr;
        m_handoff->network = nullptr;
    }
    m_work.reset();
    m_io.stop();
    if (m_thread.joinable())
        m_thread.join();
    // The network thread is gone: what is left is torn down from here.
    m_stopping = true;
    error_code ignored;
    m_acceptor.close(ignored);
    std::vector<std::shared_ptr<Connection>> open;
    for (const auto &[pointer, connection] : m_connections)
        open.push_back(connection);
    for (const auto &connection : open)
        connection->close();
}

quint16 FrontNetwork::listen(const QHostAddress &address, quint16 port, QString *error)
{
    error_code ec;
    const auto ip = asio::ip::make_address(address.toString().toStdString(), ec);
    const tcp::endpoint endpoint(ip, port);
    if (!ec)
        m_acceptor.open(endpoint.protocol(), ec);
    if (!ec)
        m_acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec)
        m_acceptor.bind(endpoint, ec);
    if (!ec)
        m_acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        *error = QString::fromStdString(ec.message());
        return 0;
    }
    const quint16 bound = m_acceptor.local_endpoint().port();
    m_handoff->io = &m_io;
    m_handoff->network = this;
    accept();
    m_thread = std::thread([this] { m_io.run(); });
    return bound;
}

void FrontNetwork::accept()
{
    m_acceptor.async_accept([this](error_code ec, tcp::socket socket) {
        if (m_stopping || ec == asio::error::operation_aborted)
            return;
        if (!ec) {
            onAccepted(std::move(socket));
            return;
        }
        if (ec == asio::error::connection_aborted) {
            accept();
            return;
        }
        // Out of descriptors or kernel memory. The listening socket stays readable, so trying
        // again at once would spin: make room if a connection is idle, and wait a moment.
        m_budget.makeRoom();
        m_acceptBackoff.expires_after(kAcceptBackoff);
        m_acceptBackoff.async_wait([this](error_code waitError) {
            if (!waitError && !m_stopping)
                accept();
        });
    });
}

void FrontNetwork::onAccepted(tcp::socket socket)
{
    error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    // At the cap the connection that has waited longest for a request makes room: an idle
    // one, or one that never finished its header. When every connection has a request under
    // way the new one is served all the same: it waits for its request at once, so the next
    // newcomer makes room by closing it, and open connections stay within the cap plus one
    // (the descriptor reserve has room for that).
    if (!m_budget.hasRoom())
        m_budget.makeRoom();
    auto connection = std::make_shared<Connection>(*this, std::move(socket));
    m_connections.emplace(connection.get(), connection);
    connection->start();
    accept();
}

void FrontNetwork::closed(Connection *connection)
{
    const auto it = m_connections.find(connection);
    if (it != m_connections.end()) {
        // Dropped from a handler of its own: the caller may still be inside the connection.
        asio::post(m_io, [owned = std::move(it->second)] {});
        m_connections.erase(it);
    }
}

void FrontNetwork::dispatch(const std::shared_ptr<Connection> &connection, HttpRequest request)
{
    bool wake = false;
    {
        const std::lock_guard lock(m_handoff->mutex);
        wake = m_handoff->toRouter.empty();
        m_handoff->toRouter.push_back(Handoff::Inbound { std::move(request), connection });
    }
    if (wake)
        QMetaObject::invokeMethod(
            &m_front, [this] { runRequests(); }, Qt::QueuedConnection);
}

void FrontNetwork::runRequests()
{
    std::vector<Handoff::Inbound> batch;
    {
        const std::lock_guard lock(m_handoff->mutex);
        batch.swap(m_handoff->toRouter);
    }
    for (Handoff::Inbound &inbound : batch) {
        // Only a weak reference crosses: a connection that closed meanwhile is not kept alive
        // for an answer nobody reads, and is always destroyed on the network thread.
        Reply reply
            = [handoff = m_handoff, connection = std::move(inbound.connection)](HttpResponse response) {
                  const std::lock_guard lock(handoff->mutex);
                  if (!handoff->io)
                      return;
                  const bool wake = handoff->toNetwork.empty();
                  handoff->toNetwork.push_back(Handoff::Outbound { connection, std::move(response) });
                  if (wake)
                      asio::post(*handoff->io, [network = handoff->network] { network->runAnswers(); });
              };
        m_router.dispatch(inbound.request, reply);
    }
}

void FrontNetwork::runAnswers()
{
    std::vector<Handoff::Outbound> batch;
    {
        const std::lock_guard lock(m_handoff->mutex);
        batch.swap(m_handoff->toNetwork);
    }
    for (Handoff::Outbound &outbound : batch) {
        if (const auto connection = outbound.connection.lock())
            connection->answer(outbound.response);
    }
}

HttpFront::HttpFront(const Router &router, HttpLimits limits, QObject *parent)
    : QObject(parent)
    , m_network(std::make_unique<FrontNetwork>(*this, router, limits))
{
}

HttpFront::~HttpFront() = default;

quint16 HttpFront::listen(const QHostAddress &address, quint16 port, QString *error)
{
    return m_network->listen(address, port, error);
}

int HttpFront::maxConnections() const
{
    return m_network->budget().maxConnections();
}

} // namespace tw::server
