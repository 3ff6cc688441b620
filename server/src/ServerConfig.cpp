/*
 * Turns the server's command line into a ServerConfig. fromArguments declares every option, lets
 * QCommandLineParser parse them, then fills a default-constructed config group by group through
 * the helpers parseListen, parseBaseUrl, parseBounded and parseSmtp. Each numeric group is first
 * seeded from the config's own defaults, so an option left unset keeps its default. The helpers
 * return false with `error` set, and the `||` chains stop at the first failure. The caller then
 * gets nullopt rather than a partly filled config.
 */
#include "ServerConfig.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>

namespace tw::server {

QString ServerConfig::defaultDataDir()
{
    // GenericDataLocation is the per-user shared data folder, for example ~/.local/share on Linux,
    // so the default is that folder plus "/tarnwick-server".
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/tarnwick-server");
}

namespace {

bool parseListen(const QString &text, const char *flag, const char *example, QHostAddress &outAddress,
    quint16 &outPort, QString *error)
{
    // The split is at the last colon, so a bracketed IPv6 form such as "[::1]:8787" keeps its
    // inner colons in the host part.
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    // -1 means no colon at all and 0 means an empty host, as in ":8787"; both are refused before
    // any address is parsed.
    if (colon <= 0) {
        *error = QStringLiteral("%1 expects HOST:PORT, for example %2")
                     .arg(QLatin1String(flag), QLatin1String(example));
        return false;
    }
    QString host = text.left(colon);
    // "[::1]" becomes "::1", which setAddress accepts; unbracketed hosts pass through unchanged.
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const uint port = text.mid(colon + 1).toUInt(&ok);
    QHostAddress address;
    // "localhost" is mapped straight to the IPv4 loopback without any name lookup; every other
    // name fails setAddress, which accepts only literal addresses.
    if (host == QLatin1String("localhost"))
        address = QHostAddress::LocalHost;
    else if (!address.setAddress(host)) {
        *error = QStringLiteral("%1: \"%2\" is not an IP address").arg(QLatin1String(flag), host);
        return false;
    }
    // Port 0 is allowed here and means a free port is picked at start-up.
    if (!ok || port > 65535) {
        *error = QStringLiteral("%1: the port must be a number from 0 to 65535").arg(QLatin1String(flag));
        return false;
    }
    // The outputs are written only once host and port are both valid, so a failed call leaves the
    // config's defaults untouched.
    outAddress = address;
    outPort = quint16(port);
    return true;
}

bool parseBaseUrl(const QString &text, const char *flag, QUrl &out, QString *error)
{
    const QUrl url(text, QUrl::StrictMode);
    // StrictMode rejects malformed input, and the empty-host test refuses forms such as
    // "https:/v1". A path after the host is kept as given.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        || url.host().isEmpty()) {
        *error = QStringLiteral("%1 expects an http(s) address, for example https://api.example.com")
                     .arg(QLatin1String(flag));
        return false;
    }
    out = url;
    return true;
}

// Reads `option`, if given, as a whole number within [low, high] into `out`; false with `error`
// set when it is not one.
bool parseBounded(const QCommandLineParser &parser, const QCommandLineOption &option, long low, long high,
    const char *unit, long *out, QString *error)
{
    // An unset option leaves `*out` untouched, which is why callers seed it with the current
    // default before the call.
    if (!parser.isSet(option))
        return true;
    bool ok = false;
    // toLong takes whole decimal numbers only, so "10s" or "1.5" fail. The bounds are inclusive.
    const long value = parser.value(option).toLong(&ok);
    if (!ok || value < low || value > high) {
        *error = QStringLiteral("--%1 must be between %2 and %3%4")
                     .arg(option.names().constFirst())
                     .arg(low)
                     .arg(high)
                     .arg(QLatin1String(unit));
        return false;
    }
    *out = value;
    return true;
}

bool isLoopbackHost(const QString &host)
{
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The relay flags, in the order host, port, tls, user, password file, sender. Credentials
// never travel in the clear beyond this machine: with "--smtp-tls none" they are refused
// unless the relay is on loopback.
bool parseSmtp(const QCommandLineParser &parser, const QList<QCommandLineOption> &options, SmtpSettings &smtp,
    QString *error)
{
    // The callers pass the options in a fixed order, so the indexes below depend on that order.
    const QCommandLineOption &host = options[0];
    // Without a host, every other SMTP flag is an error rather than being silently ignored; with
    // none of them set, `smtp` is left as it was.
    if (!parser.isSet(host)) {
        for (qsizetype i = 1; i < options.size(); ++i) {
            if (parser.isSet(options[i])) {
                *error = QStringLiteral("--%1 needs --smtp-host").arg(options[i].names().constFirst());
                return false;
            }
        }
        return true;
    }
    smtp.host = parser.value(host).trimmed().toStdString();
    // TLS is read before the port because the default port depends on it. Without --smtp-tls,
    // `smtp.tls` keeps its prior value.
    const QString tls = parser.value(options[2]);
    if (parser.isSet(options[2])) {
        if (tls == QLatin1String("starttls"))
            smtp.tls = SmtpSettings::Tls::StartTls;
        else if (tls == QLatin1String("tls"))
            smtp.tls = SmtpSettings::Tls::Implicit;
        else if (tls == QLatin1String("none"))
            smtp.tls = SmtpSettings::Tls::None;
        else {
            *error = QStringLiteral("--smtp-tls must be starttls, tls or none");
            return false;
        }
    }
    // For example, "--smtp-tls tls" alone gives 465, and adding "--smtp-port 2465" gives 2465.
    // Unlike the listeners, port 0 is not accepted here.
    smtp.port = smtp.tls == SmtpSettings::Tls::Implicit ? 465 : 587;
    long port = smtp.port;
    if (!parseBounded(parser, options[1], 1, 65535, "", &port, error))
        return false;
    smtp.port = int(port);
    // An unset --smtp-user has no default value, so this yields an empty user.
    smtp.user = parser.value(options[3]).toStdString();
    if (parser.isSet(options[4])) {
        QFile file(parser.value(options[4]));
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read the SMTP password file %1: %2")
                         .arg(file.fileName(), file.errorString());
            return false;
        }
        // Only the first line is used, trimmed of whitespace and the line ending; an empty file
        // gives an empty password.
        smtp.password = QString::fromUtf8(file.readLine()).trimmed().toStdString();
    }
    if (!smtp.password.empty() && smtp.user.empty()) {
        *error = QStringLiteral("--smtp-password-file needs --smtp-user");
        return false;
    }
    // The host was trimmed above, so " localhost" still counts as loopback here.
    if (!smtp.user.empty() && smtp.tls == SmtpSettings::Tls::None
        && !isLoopbackHost(QString::fromStdString(smtp.host))) {
        *error = QStringLiteral(
            "refusing to send SMTP credentials without TLS to %1; use --smtp-tls starttls or tls")
                     .arg(QString::fromStdString(smtp.host));
        return false;
    }
    smtp.from = parser.value(options[5]).trimmed().toStdString();
    // A sender is required whenever a host is given. It must contain '@', and a CR or LF anywhere
    // in it is refused; all three cases report the same message.
    if (smtp.from.empty() || smtp.from.find('@') == std::string::npos
        || smtp.from.find_first_of("\r\n") != std::string::npos) {
        *error = QStringLiteral("--smtp-host needs --smtp-from, the sender address");
        return false;
    }
    return true;
}

} // namespace

std::optional<ServerConfig> ServerConfig::fromArguments(const QStringList &arguments, QString *error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tarnwick's self-hosted backend and identity service."));
    parser.addHelpOption();
    // Giving the default as the option's default value means parser.value(listen) always has text
    // for parseListen, even when the flag is absent.
    const QCommandLineOption listen(QStringLiteral("listen"),
        QStringLiteral("Address and port to listen on (port 0 picks a free one)."),
        QStringLiteral("host:port"), QStringLiteral("127.0.0.1:8787"));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
        QStringLiteral("Folder for the database and key files."), QStringLiteral("path"), defaultDataDir());
    const QCommandLineOption catalog(QStringLiteral("catalog"),
        QStringLiteral("Agent catalog JSON file (default: the built-in catalog)."), QStringLiteral("path"));
    const QCommandLineOption releases(QStringLiteral("releases-dir"),
        QStringLiteral("Folder of published releases (latest.json and archives) served as the update feed."),
        QStringLiteral("path"));
    const QCommandLineOption anthropic(QStringLiteral("anthropic-base-url"),
        QStringLiteral("Base URL of the Anthropic API."), QStringLiteral("url"));
    const QCommandLineOption openai(QStringLiteral("openai-base-url"),
        QStringLiteral("Base URL of the OpenAI API (or a compatible local server)."), QStringLiteral("url"));
    const QCommandLineOption accessTtl(QStringLiteral("access-token-ttl"),
        QStringLiteral("Lifetime of access tokens in seconds (default 300)."), QStringLiteral("seconds"));
    const QCommandLineOption dev(QStringLiteral("dev"),
        QStringLiteral("Enable development routes under /api/dev (never on a shared server)."));
    const QCommandLineOption headerTimeout(QStringLiteral("header-timeout"),
        QStringLiteral("Seconds from a request's first byte to the end of its headers (default 30)."),
        QStringLiteral("seconds"));
    const QCommandLineOption bodyTimeout(QStringLiteral("body-timeout"),
        QStringLiteral("Longest silence in seconds while a request body arrives (default 30)."),
        QStringLiteral("seconds"));
    const QCommandLineOption idleTimeout(QStringLiteral("idle-timeout"),
        QStringLiteral("Seconds a connection may wait for its next request (default 60)."),
        QStringLiteral("seconds"));
    const QCommandLineOption maxConnections(QStringLiteral("max-connections"),
        QStringLiteral("Open connections at most (default 10000, and always below the descriptor limit)."),
        QStringLiteral("count"));
    const QCommandLineOption maxBuffered(QStringLiteral("max-buffered-mib"),
        QStringLiteral("MiB of unfinished requests held across all connections (default 32)."),
        QStringLiteral("mib"));
    const QCommandLineOption anthropicModel(QStringLiteral("anthropic-model"),
        QStringLiteral("Model for agent tasks run with Anthropic keys (default claude-sonnet-4-5)."),
        QStringLiteral("model"));
    const QCommandLineOption openaiModel(QStringLiteral("openai-model"),
        QStringLiteral("Model for agent tasks run with OpenAI keys or a compatible server (default gpt-4o)."),
        QStringLiteral("model"));
    const QCommandLineOption maxTokens(QStringLiteral("provider-max-tokens"),
        QStringLiteral("Longest answer in tokens asked of a model (default 4096)."),
        QStringLiteral("tokens"));
    const QCommandLineOption workers(QStringLiteral("agent-workers"),
        QStringLiteral("Provider calls in flight at once, all users together (default 8)."),
        QStringLiteral("count"));
    const QCommandLineOption perUser(QStringLiteral("agent-tasks-per-user"),
        QStringLiteral("Tasks of one user running at once (default 2)."), QStringLiteral("count"));
    const QCommandLineOption providerTimeout(QStringLiteral("provider-timeout"),
        QStringLiteral("Seconds one provider call may take (default 120)."), QStringLiteral("seconds"));
    const QCommandLineOption attempts(QStringLiteral("provider-attempts"),
        QStringLiteral("Attempts of a call that meets 429, 5xx or a dropped connection (default 4)."),
        QStringLiteral("count"));
    const QCommandLineOption backoff(QStringLiteral("provider-backoff-ms"),
        QStringLiteral("First wait before a retry, doubled each time (default 1000)."), QStringLiteral("ms"));
    const QCommandLineOption retention(QStringLiteral("task-retention-days"),
        QStringLiteral("Days an acknowledged task is kept (default 30)."), QStringLiteral("days"));
    const QCommandLineOption smtpHost(QStringLiteral("smtp-host"),
        QStringLiteral("SMTP relay for invitation e-mail (default: none, no mail is sent)."),
        QStringLiteral("host"));
    const QCommandLineOption smtpPort(QStringLiteral("smtp-port"),
        QStringLiteral("Port of the SMTP relay (default 587)."), QStringLiteral("port"));
    const QCommandLineOption smtpTls(QStringLiteral("smtp-tls"),
        QStringLiteral("starttls (default), tls (from the first byte) or none (loopback relays only)."),
        QStringLiteral("mode"));
    const QCommandLineOption smtpUser(
        QStringLiteral("smtp-user"), QStringLiteral("User name at the SMTP relay."), QStringLiteral("name"));
    const QCommandLineOption smtpPasswordFile(QStringLiteral("smtp-password-file"),
        QStringLiteral("File holding the SMTP password (its first line)."), QStringLiteral("path"));
    const QCommandLineOption smtpFrom(QStringLiteral("smtp-from"),
        QStringLiteral("Sender address of invitation e-mail."), QStringLiteral("address"));
    const QCommandLineOption roomsListen(QStringLiteral("rooms-listen"),
        QStringLiteral("Address and port of the collaboration rooms (port 0 picks a free one)."),
        QStringLiteral("host:port"), QStringLiteral("127.0.0.1:1999"));
    const QCommandLineOption roomMessage(QStringLiteral("room-max-message-mib"),
        QStringLiteral("Largest room message in MiB, batches included (default 64)."), QStringLiteral("mib"));
    const QCommandLineOption roomPerUser(QStringLiteral("room-connections-per-user"),
        QStringLiteral("Open room connections of one account (default 32)."), QStringLiteral("count"));
    const QCommandLineOption maxRooms(QStringLiteral("max-rooms"),
        QStringLiteral("Rooms held in memory at once (default 10000)."), QStringLiteral("count"));
    const QCommandLineOption relayGap(QStringLiteral("room-relay-gap-ms"),
        QStringLiteral("Shortest time between two relays of a busy room in ms (default 2)."),
        QStringLiteral("ms"));
    parser.addOptions({ roomsListen, roomMessage, roomPerUser, maxRooms, relayGap });
    parser.addOptions({ listen, dataDir, catalog, releases, anthropic, openai, accessTtl, dev, headerTimeout,
        bodyTimeout, idleTimeout, maxConnections, maxBuffered, anthropicModel, openaiModel, maxTokens,
        workers, perUser, providerTimeout, attempts, backoff, retention, smtpHost, smtpPort, smtpTls,
        smtpUser, smtpPasswordFile, smtpFrom });

    // Fails on an unknown option or a value-taking option given without its value.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    // Help also returns nullopt, so the caller sees the same result as for an error, with the help
    // text in `error` instead.
    if (parser.isSet(QStringLiteral("help"))) {
        *error = parser.helpText();
        return std::nullopt;
    }

    ServerConfig config;
    // The rooms listener is parsed only when the main one succeeded, so `error` holds the first
    // problem found.
    if (!parseListen(
            parser.value(listen), "--listen", "127.0.0.1:8787", config.listenAddress, config.port, error)
        || !parseListen(parser.value(roomsListen), "--rooms-listen", "127.0.0.1:1999", config.roomsAddress,
            config.roomsPort, error))
        return std::nullopt;
    // A relative --data-dir is resolved against the working directory at start-up, so later
    // changes of directory do not move it.
    config.dataDir = QDir(parser.value(dataDir)).absolutePath();
    if (parser.isSet(catalog))
        config.catalogPath = parser.value(catalog);
    if (parser.isSet(releases))
        config.releasesDir = QDir(parser.value(releases)).absolutePath();
    // The base URLs are replaced only when given; otherwise the header's defaults stay.
    if (parser.isSet(anthropic)
        && !parseBaseUrl(parser.value(anthropic), "--anthropic-base-url", config.anthropicBaseUrl, error))
        return std::nullopt;
    if (parser.isSet(openai)
        && !parseBaseUrl(parser.value(openai), "--openai-base-url", config.openaiBaseUrl, error))
        return std::nullopt;
    if (parser.isSet(accessTtl)) {
        bool ok = false;
        const int ttl = parser.value(accessTtl).toInt(&ok);
        // This check is written out instead of using parseBounded because the value goes into an
        // int and has its own message.
        if (!ok || ttl < 10 || ttl > 86400) {
            *error = QStringLiteral("--access-token-ttl must be between 10 and 86400 seconds");
            return std::nullopt;
        }
        config.accessTokenTtlSec = ttl;
    }
    config.devRoutes = parser.isSet(dev);

    // The time-outs are seeded as whole seconds from the HttpLimits defaults.
    long seconds[3] = { config.http.headerTimeout.count(), config.http.bodyTimeout.count(),
        config.http.idleTimeout.count() };
    long connections = config.http.maxConnections;
    // The byte cap is expressed in whole MiB for the option, then converted back to bytes below
    // whether or not the option was given.
    long bufferedMiB = long(config.http.maxBufferedBytes / (1024 * 1024));
    if (!parseBounded(parser, headerTimeout, 1, 3600, " seconds", &seconds[0], error)
        || !parseBounded(parser, bodyTimeout, 1, 3600, " seconds", &seconds[1], error)
        || !parseBounded(parser, idleTimeout, 1, 3600, " seconds", &seconds[2], error)
        || !parseBounded(parser, maxConnections, 16, 1000000, "", &connections, error)
        || !parseBounded(parser, maxBuffered, 1, 65536, " MiB", &bufferedMiB, error))
        return std::nullopt;
    config.http.headerTimeout = HttpLimits::Seconds(seconds[0]);
    config.http.bodyTimeout = HttpLimits::Seconds(seconds[1]);
    config.http.idleTimeout = HttpLimits::Seconds(seconds[2]);
    config.http.maxConnections = int(connections);
    // The cast to size_t happens before multiplying, so the 65536 MiB upper bound (2^36 bytes) is
    // computed in size_t rather than in long. For example, 32 MiB gives 33554432 bytes.
    config.http.maxBufferedBytes = std::size_t(bufferedMiB) * 1024 * 1024;

    // The rooms follow the front's time-outs and connection cap, and add caps of their own.
    RoomLimits &rooms = config.rooms;
    // The room seeds mix units: the message size in MiB, and the relay gap as its stored count,
    // which is written back as milliseconds.
    long roomValues[4] = { long(rooms.maxMessageBytes / (1024 * 1024)), rooms.connectionsPerUser,
        rooms.maxRooms, long(rooms.minRelayGap.count()) };
    if (!parseBounded(parser, roomMessage, 1, 4096, " MiB", &roomValues[0], error)
        || !parseBounded(parser, roomPerUser, 1, 10000, "", &roomValues[1], error)
        || !parseBounded(parser, maxRooms, 1, 1000000, "", &roomValues[2], error)
        || !parseBounded(parser, relayGap, 0, 1000, " ms", &roomValues[3], error))
        return std::nullopt;
    // A gap of 0 is allowed and puts no delay between two relays.
    rooms.minRelayGap = std::chrono::milliseconds(roomValues[3]);
    rooms.maxMessageBytes = std::size_t(roomValues[0]) * 1024 * 1024;
    // A room connection can always buffer two whole messages and never less than the HTTP front
    // allows. With --room-max-message-mib 64 and --max-buffered-mib 32, this gives max(128 MiB, 32
    // MiB) = 128 MiB.
    rooms.maxBufferedBytes = std::max(2 * rooms.maxMessageBytes, config.http.maxBufferedBytes);
    rooms.connectionsPerUser = int(roomValues[1]);
    rooms.maxRooms = int(roomValues[2]);
    // The rooms have no time-out options of their own. The handshake uses the HTTP header time-out
    // and silence uses the HTTP idle time-out.
    rooms.handshakeTimeout = config.http.headerTimeout;
    rooms.silenceTimeout = config.http.idleTimeout;
    // The HTTP cap is used whenever it is positive; otherwise HttpLimits::kDefaultMaxConnections
    // is used.
    rooms.maxConnections
        = config.http.maxConnections > 0 ? config.http.maxConnections : HttpLimits::kDefaultMaxConnections;

    AgentSettings &agents = config.agents;
    if (parser.isSet(anthropicModel))
        agents.anthropicModel = parser.value(anthropicModel).trimmed().toStdString();
    if (parser.isSet(openaiModel))
        agents.openaiModel = parser.value(openaiModel).trimmed().toStdString();
    // The check runs after trimming and also covers the defaults, so "--openai-model ' '" fails
    // here.
    if (agents.anthropicModel.empty() || agents.openaiModel.empty()) {
        *error = QStringLiteral("a model name cannot be empty");
        return std::nullopt;
    }
    // The attempt time-out is seeded in whole seconds by dividing its stored count by 1000, and is
    // written back below as std::chrono::seconds.
    long agentValues[7] = { agents.maxTokens, agents.workers, agents.tasksPerUser,
        long(agents.retry.attemptTimeout.count() / 1000), agents.retry.maxAttempts,
        long(agents.retry.backoffBase.count()), agents.retentionDays };
    if (!parseBounded(parser, maxTokens, 1, 1000000, " tokens", &agentValues[0], error)
        || !parseBounded(parser, workers, 1, 256, "", &agentValues[1], error)
        || !parseBounded(parser, perUser, 1, 256, "", &agentValues[2], error)
        || !parseBounded(parser, providerTimeout, 1, 3600, " seconds", &agentValues[3], error)
        || !parseBounded(parser, attempts, 1, 10, "", &agentValues[4], error)
        || !parseBounded(parser, backoff, 1, 600000, " ms", &agentValues[5], error)
        || !parseBounded(parser, retention, 1, 3650, " days", &agentValues[6], error))
        return std::nullopt;
    agents.maxTokens = int(agentValues[0]);
    agents.workers = int(agentValues[1]);
    agents.tasksPerUser = int(agentValues[2]);
    agents.retry.attemptTimeout = std::chrono::seconds(agentValues[3]);
    agents.retry.maxAttempts = int(agentValues[4]);
    agents.retry.backoffBase = std::chrono::milliseconds(agentValues[5]);
    agents.retentionDays = int(agentValues[6]);

    // The list must stay in the order parseSmtp indexes: host, port, tls, user, password file,
    // sender. Reordering it would read the wrong flags.
    if (!parseSmtp(parser, { smtpHost, smtpPort, smtpTls, smtpUser, smtpPasswordFile, smtpFrom }, config.smtp,
            error))
        return std::nullopt;
    return config;
}

} // namespace tw::server
