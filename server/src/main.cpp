// tarnwick-server: Tarnwick's self-hosted backend. See server/README.md for flags and routes.
#include "Server.h"
#include "ServerConfig.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int signalPipe[2] = { -1, -1 };

// Only async-signal-safe work here: wake the event loop, which then quits normally.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

bool installSignalHandlers(QCoreApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return false;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        notifier->setEnabled(false);
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
        std::fprintf(stdout, "tarnwick-server shutting down\n");
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    struct sigaction action { };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &action, nullptr) == 0 && ::sigaction(SIGTERM, &action, nullptr) == 0;
}

// Shells and service managers often start processes with a soft limit of 1,024 descriptors and
// a much higher hard limit. Each client connection is a descriptor, so take what is allowed
// (up to 65,536); the HTTP front keeps its connection cap below whatever limit is in force.
void raiseDescriptorLimit()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    const rlim_t wanted
        = limit.rlim_max == RLIM_INFINITY ? rlim_t(65536) : std::min<rlim_t>(limit.rlim_max, 65536);
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
        limit.rlim_cur = wanted;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // The data folder holds password hashes and sealed keys: files are the owner's alone.
    ::umask(077);
    raiseDescriptorLimit();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarnwick-server"));

    QString error;
    const auto config = tw::server::ServerConfig::fromArguments(app.arguments(), &error);
    if (!config) {
        const bool help = app.arguments().contains(QStringLiteral("--help"))
            || app.arguments().contains(QStringLiteral("-h"));
        std::fprintf(help ? stdout : stderr, "%s\n", qPrintable(error));
        return help ? 0 : 2;
    }
    if (!installSignalHandlers(app)) {
        std::fprintf(stderr, "tarnwick-server: cannot install signal handlers\n");
        return 1;
    }

    tw::server::Server server(*config);
    if (!server.start(&error)) {
        std::fprintf(stderr, "tarnwick-server: %s\n", qPrintable(error));
        return 1;
    }
    QString host = config->listenAddress.toString();
    if (config->listenAddress.protocol() == QAbstractSocket::IPv6Protocol)
        host = QLatin1Char('[') + host + QLatin1Char(']');
    QString roomsHost = config->roomsAddress.toString();
    if (config->roomsAddress.protocol() == QAbstractSocket::IPv6Protocol)
        roomsHost = QLatin1Char('[') + roomsHost + QLatin1Char(']');
    // Before the listening line, which tests wait for: by then both ports are known. Keep the form.
    std::fprintf(
        stdout, "tarnwick-server rooms on ws://%s:%u\n", qPrintable(roomsHost), unsigned(server.roomsPort()));
    // Tests and scripts read the port from this line; keep its form.
    std::fprintf(stdout, "tarnwick-server listening on http://%s:%u (data folder: %s)\n", qPrintable(host),
        unsigned(server.port()), qPrintable(config->dataDir));
    std::fflush(stdout);
    return app.exec();
}
