// Agent task drain: 20 users create 1,000 tasks at once against the stand-in provider answering
// in 500 ms; measures how long the server takes to run them all (throughput) and, meanwhile,
// the latency of GET /api/workspaces from a separate thread (the event loop must stay free for
// other requests). Then fills the store to 10,000 tasks and reads the server's resident memory,
// and again after a restart on the same data folder.
//
//   bench_agents_drain [users] [tasks-per-user] [delay-ms] [workers] [per-user] [stored]
#include "ApiClient.h"
#include "FakeProvider.h"
#include "ServerProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>
#include <QTest>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const QByteArray kKey = "sk-ant-api03-BENCHkey0123456789abcdefWXYZ";

// GET /api/workspaces over one keep-alive connection every 10 ms, on a thread of its own so the
// bench's own event loop (the stand-in provider) does not colour the figures.
class LatencyProbe {
public:
    LatencyProbe(quint16 port, QByteArray token)
        : m_port(port)
        , m_token(std::move(token))
    {
    }
    struct Sample {
        double atMs; // when the request was sent, after start()
        double latencyMs;
    };
    void start()
    {
        m_begin = std::chrono::steady_clock::now();
        m_thread = std::thread([this] { run(); });
    }
    std::vector<Sample> stop()
    {
        m_stop = true;
        m_thread.join();
        return m_samples;
    }
    // The latencies of the requests sent from `fromMs` until `toMs`.
    static std::vector<double> between(const std::vector<Sample> &samples, double fromMs, double toMs)
    {
        std::vector<double> out;
        for (const Sample &sample : samples)
            if (sample.atMs >= fromMs && sample.atMs < toMs)
                out.push_back(sample.latencyMs);
        return out;
    }

private:
    int connectSocket()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(m_port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    void run()
    {
        const std::string request
            = "GET /api/workspaces HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer "
            + m_token.toStdString() + "\r\n\r\n";
        int fd = connectSocket();
        while (!m_stop && fd >= 0) {
            const auto begin = std::chrono::steady_clock::now();
            if (::send(fd, request.data(), request.size(), 0) != ssize_t(request.size()))
                break;
            // Read one answer: headers, then Content-Length bytes.
            std::string data;
            char buffer[4096];
            size_t need = std::string::npos;
            while (need == std::string::npos || data.size() < need) {
                const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    ::close(fd);
                    fd = connectSocket();
                    break;
                }
                data.append(buffer, size_t(got));
                const size_t end = data.find("\r\n\r\n");
                if (need == std::string::npos && end != std::string::npos) {
                    const size_t at = data.find("Content-Length: ");
                    need = end + 4 + std::stoul(data.substr(at + 16));
                }
            }
            const double ms
                = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
            m_samples.push_back({ std::chrono::duration<double, std::milli>(begin - m_begin).count(), ms });
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (fd >= 0)
            ::close(fd);
    }

    quint16 m_port;
    QByteArray m_token;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
    std::chrono::steady_clock::time_point m_begin;
    std::vector<Sample> m_samples;
};

double percentile(std::vector<double> samples, double p)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, size_t(p * double(samples.size())))];
}

QByteArray statusField(qint64 pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return "?";
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(strlen(field))).simplified();
    return "?";
}

double loadAverage()
{
    double load[1] = { 0 };
    return ::getloadavg(load, 1) == 1 ? load[0] : -1;
}

// Creates tasks with up to `parallel` requests in flight; returns how many were created.
int createTasks(QNetworkAccessManager &network, const QString &baseUrl, const std::vector<QByteArray> &tokens,
    int perUser, int parallel)
{
    int next = 0;
    int created = 0;
    int inFlight = 0;
    const int total = int(tokens.size()) * perUser;
    const auto startOne = [&](auto &self) -> void {
        if (next >= total)
            return;
        const int index = next++;
        QNetworkRequest request { QUrl(baseUrl + "/api/tasks") };
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Authorization", "Bearer " + tokens[size_t(index % int(tokens.size()))]);
        const Json body { { "agentId", "agt_01_marketing_director" }, { "taskType", "marketing-plan" },
            { "title", "Bench task " + std::to_string(index) },
            { "input", { { "userProvided", { { "quarter", "Q3" }, { "goals", "Grow" } } } } },
            { "executionMode", "byok" } };
        QNetworkReply *reply = network.post(request, QByteArray::fromStdString(body.dump()));
        ++inFlight;
        QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply, self] {
            --inFlight;
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 201)
                ++created;
            reply->deleteLater();
            self(self);
        });
    };
    for (int i = 0; i < parallel; ++i)
        startOne(startOne);
    [[maybe_unused]] const bool done
        = QTest::qWaitFor([&] { return inFlight == 0 && next >= total; }, 3600 * 1000);
    return created;
}

int countFinished(ApiClient &api, const std::vector<QByteArray> &tokens)
{
    int finished = 0;
    for (const QByteArray &token : tokens)
        for (const Json &task : api.send("GET", "/api/tasks?undelivered=true", QByteArray(), token).json)
            finished += task["status"] == "completed" ? 1 : 0;
    return finished;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int users = args.value(1, "20").toInt();
    const int perUserTasks = args.value(2, "50").toInt();
    const int delayMs = args.value(3, "500").toInt();
    const QString workers = args.value(4, "8");
    const QString perUserLimit = args.value(5, "2");
    const int stored = args.value(6, "10000").toInt();

    FakeProvider provider;
    provider.listen();
    provider.acceptKeys({ kKey });
    provider.setDefaultDelay(delayMs);
    ServerProcess server({ "--anthropic-base-url", provider.baseUrl(), "--agent-workers", workers,
        "--agent-tasks-per-user", perUserLimit });
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    ApiClient api(server.baseUrl());
    std::vector<QByteArray> tokens;
    for (int i = 0; i < users; ++i) {
        const auto user = api.signUp(QStringLiteral("bench%1").arg(i));
        api.send("POST", "/api/keys", Json { { "provider", "anthropic" }, { "key", kKey.toStdString() } },
            user.accessToken);
        api.createWorkspace(user, "Bench workspace");
        tokens.push_back(user.accessToken);
    }
    std::printf("users %d, tasks %d, provider delay %d ms, workers %s, per user %s, load average %.2f\n",
        users, users * perUserTasks, delayMs, qPrintable(workers), qPrintable(perUserLimit), loadAverage());

    LatencyProbe probe(server.port(), tokens.front());
    std::vector<double> idle;
    {
        LatencyProbe idleProbe(server.port(), tokens.front());
        idleProbe.start();
        QTest::qWait(2000);
        idle = LatencyProbe::between(idleProbe.stop(), 0, 1e12);
    }
    QNetworkAccessManager network;
    probe.start();
    QElapsedTimer timer;
    timer.start();
    const int created = createTasks(network, server.baseUrl(), tokens, perUserTasks, 16);
    const qint64 createdMs = timer.elapsed();
    const int total = users * perUserTasks;
    while (countFinished(api, tokens) < created && timer.elapsed() < 3600 * 1000)
        QTest::qWait(200);
    const qint64 drainMs = timer.elapsed();
    const auto samples = probe.stop();
    const std::vector<double> busy = LatencyProbe::between(samples, 0, 1e12);
    const std::vector<double> creating = LatencyProbe::between(samples, 0, double(createdMs));
    const std::vector<double> running = LatencyProbe::between(samples, double(createdMs), 1e12);
    std::printf("created %d of %d in %.2f s; all completed after %.2f s: %.1f tasks/s (provider calls %d)\n",
        created, total, createdMs / 1000.0, drainMs / 1000.0, created * 1000.0 / double(drainMs),
        provider.calls());
    std::printf("GET /api/workspaces idle:  %zu samples, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
        idle.size(), percentile(idle, 0.5), percentile(idle, 0.99), percentile(idle, 1.0));
    std::printf("GET /api/workspaces drain: %zu samples, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
        busy.size(), percentile(busy, 0.5), percentile(busy, 0.99), percentile(busy, 1.0));
    std::printf("  while creating:          %zu samples, p50 %.2f ms, p99 %.2f ms\n", creating.size(),
        percentile(creating, 0.5), percentile(creating, 0.99));
    std::printf("  after the last creation: %zu samples, p50 %.2f ms, p99 %.2f ms\n", running.size(),
        percentile(running, 0.5), percentile(running, 0.99));
    std::printf("server RSS after the drain %s (peak %s), load average %.2f\n",
        statusField(server.processId(), "VmRSS:").constData(),
        statusField(server.processId(), "VmHWM:").constData(), loadAverage());

    if (stored > created) {
        provider.setDefaultDelay(0);
        timer.restart();
        const int more = createTasks(network, server.baseUrl(), tokens, (stored - created) / users, 16);
        while (countFinished(api, tokens) < std::min(created + more, 500 * users)
            && timer.elapsed() < 3600 * 1000)
            QTest::qWait(500);
        QTest::qWait(2000);
        std::printf("%d tasks stored (%d more in %.1f s): server RSS %s (peak %s)\n", created + more, more,
            timer.elapsed() / 1000.0, statusField(server.processId(), "VmRSS:").constData(),
            statusField(server.processId(), "VmHWM:").constData());
        server.stop();
        if (!server.start(&error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        ApiClient again(server.baseUrl());
        again.send("GET", "/api/tasks", QByteArray(), tokens.front());
        QTest::qWait(1000);
        std::printf("after a restart on those %d tasks: server RSS %s (peak %s)\n", created + more,
            statusField(server.processId(), "VmRSS:").constData(),
            statusField(server.processId(), "VmHWM:").constData());
    }
    return 0;
}
