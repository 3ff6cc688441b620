// The load side of the relay figure: N WebSocket clients in one room, each inserting one character
// into its own document R times a second and sending the update; a few of them ("observers") read
// every update relayed to them and record how long it took since its sender sent it. One thread
// and Boost.Beast, so that what is measured is the server rather than the load generator.
// Prints one JSON line: sent, samples, p50/p99/max in ms, and how late the senders' beats ran.
// Usage: bench_rooms_relay <host> <port> <room> <token> [clients] [per second] [seconds] [observers]
#include "ycrdt/Decoder.h"
#include "ycrdt/Doc.h"
#include "ycrdt/Sync.h"
#include "ycrdt/Text.h"
#include "ycrdt/Update.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Holds the state that every client writes into; all handlers run on the one thread that drives
// the io_context in main, so none of it is locked.
struct Shared {
    // The clock is read from the state vector just before the insert, so it is the clock the
    // inserted item gets, and an observer can match a relayed struct's (client, clock) against it.
    std::map<std::pair<uint64_t, uint64_t>, Clock::time_point> sentAt; // (client, clock) of each insert
    std::vector<double> latencies;
    std::vector<double> beatLateness;
    // The number of clients that have received their first Step 2; main waits for it to reach the
    // client count before any beat starts.
    int synced = 0;
    long sent = 0;
};

class Client : public std::enable_shared_from_this<Client> {
public:
    Client(asio::io_context &io, Shared &shared, bool observer)
        : m_ws(io)
        , m_shared(shared)
        , m_observer(observer)
        , m_beat(io)
    {
        // Local inserts are framed and queued for the server here. Messages from the server are
        // applied with this client as origin, so the updates they cause are skipped rather than
        // sent back.
        m_doc.onUpdate([this](const ycrdt::Bytes &update, const void *origin, ycrdt::Transaction &) {
            if (origin == this)
                return;
            send(ycrdt::MessageHandler::frameUpdate(update));
        });
    }

    // Connects, turns off Nagle so that small frames go out at once, switches to binary frames and
    // shakes hands. Only after that does it send the first greeting message and start the read
    // loop.
    void start(const tcp::resolver::results_type &address, const std::string &host, const std::string &target)
    {
        beast::get_lowest_layer(m_ws).async_connect(
            address, [self = shared_from_this(), host, target](beast::error_code ec, const tcp::endpoint &) {
                if (ec)
                    return self->fail("connect", ec);
                beast::get_lowest_layer(self->m_ws).socket().set_option(tcp::no_delay(true));
                self->m_ws.binary(true);
                self->m_ws.async_handshake(host, target, [self](beast::error_code handshakeError) {
                    if (handshakeError)
                        return self->fail("handshake", handshakeError);
                    self->send(ycrdt::MessageHandler(self->m_doc).greeting().front());
                    self->read();
                });
            });
    }

    // Inserts one character every `period`, from `first` on, until `end`.
    void beat(Clock::time_point at, Clock::duration period, Clock::time_point end)
    {
        // The timer is set to the absolute time `at`, not now plus `period`, so a late beat does
        // not push back the later ones. For example, with a 100 ms period, a beat due at begin +
        // 0.5 ms is followed by one due at begin + 100.5 ms.
        m_beat.expires_at(at);
        m_beat.async_wait([self = shared_from_this(), at, period, end](beast::error_code ec) {
            if (ec || Clock::now() >= end)
                return;
            self->m_shared.beatLateness.push_back(msSince(at, Clock::now()));
            ycrdt::Text text = self->m_doc.getText("t");
            // The send time is recorded before the insert, so any time taken by the insert and the
            // queueing of its frame counts towards the latency.
            const uint64_t clock = self->m_doc.stateVector()[self->m_doc.clientId()];
            self->m_shared.sentAt[{ self->m_doc.clientId(), clock }] = Clock::now();
            text.insert(text.length(), "x");
            ++self->m_shared.sent;
            self->beat(at + period, period, end);
        });
    }

    // Closing the socket ends the pending read and write with operation_aborted, which fail does
    // not print. This also releases the shared pointers those handlers hold.
    void stop()
    {
        m_beat.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(m_ws).socket().close(ignored);
    }

private:
    void fail(const char *what, beast::error_code ec)
    {
        if (ec != asio::error::operation_aborted)
            std::fprintf(stderr, "client %s: %s\n", what, ec.message().c_str());
    }

    // Beast allows one outstanding async_write per stream, so messages wait in a queue and a write
    // chain starts only when the queue was empty. The frame being written stays at the front of
    // the deque, and push_back does not move it.
    void send(ycrdt::Bytes message)
    {
        m_queue.push_back(std::move(message));
        if (m_queue.size() == 1)
            writeNext();
    }

    void writeNext()
    {
        m_ws.async_write(
            asio::buffer(m_queue.front()), [self = shared_from_this()](beast::error_code ec, size_t) {
                if (ec)
                    return self->fail("write", ec);
                self->m_queue.pop_front();
                if (!self->m_queue.empty())
                    self->writeNext();
            });
    }

    void read()
    {
        m_ws.async_read(m_buffer, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec)
                return self->fail("read", ec);
            self->onMessage();
            // The whole frame is consumed after onMessage has read it in place, so each read
            // starts with an empty buffer.
            self->m_buffer.consume(self->m_buffer.size());
            self->read();
        });
    }

    void onMessage()
    {
        const auto arrived = Clock::now();
        const auto *data = static_cast<const uint8_t *>(m_buffer.data().data());
        const size_t size = m_buffer.size();
        // Frames shorter than two bytes, and frames that are not Sync messages, are ignored.
        if (size < 2 || data[0] != ycrdt::MessageHandler::Sync)
            return;
        if (data[1] == ycrdt::sync::Update) {
            if (!m_observer)
                return; // senders read the room's traffic without decoding it
            try {
                // After the two header bytes comes the update as a length-prefixed byte array.
                // Each struct in it that matches a recorded insert adds one latency sample, and an
                // update that fails to decode adds none.
                ycrdt::Decoder dec(data + 2, size - 2);
                const ycrdt::Bytes update = dec.readVarUint8Array();
                for (const ycrdt::StructRef &ref : ycrdt::WireUpdate::decode(update).structs) {
                    const auto found = m_shared.sentAt.find({ ref.id.client, ref.id.clock });
                    if (found != m_shared.sentAt.end())
                        m_shared.latencies.push_back(msSince(found->second, arrived));
                }
            } catch (const std::exception &) {
            }
            return;
        }
        // The greeting: answer the server's step 1, and count the first step 2.
        const ycrdt::Bytes message(data, data + size);
        // Step 1 and Step 2 go through the message handler, and any replies it produces are
        // queued.
        for (ycrdt::Bytes &reply : ycrdt::MessageHandler(m_doc).handle(message, this))
            send(std::move(reply));
        // m_synced stops a later Step 2 from being counted a second time.
        if (data[1] == ycrdt::sync::Step2 && !m_synced) {
            m_synced = true;
            ++m_shared.synced;
        }
    }

    websocket::stream<beast::tcp_stream> m_ws;
    beast::flat_buffer m_buffer;
    std::deque<ycrdt::Bytes> m_queue;
    Shared &m_shared;
    bool m_observer;
    bool m_synced = false;
    asio::steady_timer m_beat;
    ycrdt::Doc m_doc;
};

// Takes the element at index floor(p/100·n), capped at n−1. With n = 200, p = 99 gives index 198
// and p = 50 gives index 100; with n = 1 both give index 0.
double percentile(const std::vector<double> &sorted, double p)
{
    if (sorted.empty())
        return 0;
    return sorted[std::min(sorted.size() - 1, size_t(p / 100 * double(sorted.size())))];
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 5) {
        std::fprintf(
            stderr, "usage: %s host port room token [clients] [per second] [seconds] [observers]\n", argv[0]);
        return 2;
    }
    const std::string host = argv[1];
    const std::string port = argv[2];
    const std::string target = std::string("/party/") + argv[3] + "?_pk=bench&token=" + argv[4];
    const int clients = argc > 5 ? std::stoi(argv[5]) : 100;
    const int perSecond = argc > 6 ? std::stoi(argv[6]) : 10;
    const int seconds = argc > 7 ? std::stoi(argv[7]) : 20;
    const int observers = argc > 8 ? std::stoi(argv[8]) : 5;

    asio::io_context io(1);
    Shared shared;
    const auto address = tcp::resolver(io).resolve(host, port);
    std::vector<std::shared_ptr<Client>> all;
    for (int i = 0; i < clients; ++i) {
        // Every (clients/observers)-th client observes. With 100 clients and 5 observers the
        // stride is 20, so clients 0, 20, 40, 60 and 80 observe.
        all.push_back(std::make_shared<Client>(io, shared, i % std::max(1, clients / observers) == 0));
        all.back()->start(address, host + ":" + port, target);
    }
    // Runs handlers one at a time until every client has synced, or the context has no work left.
    while (shared.synced < clients && !io.stopped())
        io.run_one();

    // The period is in whole microseconds: 10 per second gives 100,000 µs.
    const auto period = std::chrono::microseconds(1000000 / perSecond);
    // The 100 ms lead lets the first beats be scheduled before they fall due.
    const auto begin = Clock::now() + std::chrono::milliseconds(100);
    const auto end = begin + std::chrono::seconds(seconds);
    for (int i = 0; i < clients; ++i)
        all[size_t(i)]->beat(begin + period * i / clients, period, end);
    // The 1.5 s after the end lets relayed updates still in flight arrive; beats that fire after
    // the end stop themselves.
    io.run_until(end + std::chrono::milliseconds(1500));
    for (auto &client : all)
        client->stop();

    std::sort(shared.latencies.begin(), shared.latencies.end());
    std::sort(shared.beatLateness.begin(), shared.beatLateness.end());
    // The maximum is the last sorted sample, or 0 when there are no samples.
    std::printf(
        "{\"clients\":%d,\"updatesSent\":%ld,\"samples\":%zu,\"p50ms\":%.2f,\"p99ms\":%.2f,\"maxms\":%.2f,"
        "\"beatLateP99ms\":%.2f}\n",
        clients, shared.sent, shared.latencies.size(), percentile(shared.latencies, 50),
        percentile(shared.latencies, 99), shared.latencies.empty() ? 0.0 : shared.latencies.back(),
        percentile(shared.beatLateness, 99));
    return 0;
}
