#include "ServerConfig.h"

#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>

namespace tw::server {

QString ServerConfig::defaultDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/tarnwick-server");
}

namespace {

bool parseListen(const QString &text, ServerConfig &config, QString *error)
{
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0) {
        *error = QStringLiteral("--listen expects HOST:PORT, for example 127.0.0.1:8787");
        return false;
    }
    QString host = text.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const uint port = text.mid(colon + 1).toUInt(&ok);
    QHostAddress address;
    if (host == QLatin1String("localhost"))
        address = QHostAddress::LocalHost;
    else if (!address.setAddress(host)) {
        *error = QStringLiteral("--listen: \"%1\" is not an IP address").arg(host);
        return false;
    }
    if (!ok || port > 65535) {
        *error = QStringLiteral("--listen: the port must be a number from 0 to 65535");
        return false;
    }
    config.listenAddress = address;
    config.port = quint16(port);
    return true;
}

bool parseBaseUrl(const QString &text, const char *flag, QUrl &out, QString *error)
{
    const QUrl url(text, QUrl::StrictMode);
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
    if (!parser.isSet(option))
        return true;
    bool ok = false;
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

} // namespace

std::optional<ServerConfig> ServerConfig::fromArguments(const QStringList &arguments, QString *error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tarnwick's self-hosted backend and identity service."));
    parser.addHelpOption();
    const QCommandLineOption listen(QStringLiteral("listen"),
        QStringLiteral("Address and port to listen on (port 0 picks a free one)."),
        QStringLiteral("host:port"), QStringLiteral("127.0.0.1:8787"));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
        QStringLiteral("Folder for the database and key files."), QStringLiteral("path"), defaultDataDir());
    const QCommandLineOption catalog(QStringLiteral("catalog"),
        QStringLiteral("Agent catalog JSON file (default: the built-in catalog)."), QStringLiteral("path"));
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
    parser.addOptions({ listen, dataDir, catalog, anthropic, openai, accessTtl, dev, headerTimeout,
        bodyTimeout, idleTimeout, maxConnections, maxBuffered });

    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        *error = parser.helpText();
        return std::nullopt;
    }

    ServerConfig config;
    if (!parseListen(parser.value(listen), config, error))
        return std::nullopt;
    config.dataDir = QDir(parser.value(dataDir)).absolutePath();
    if (parser.isSet(catalog))
        config.catalogPath = parser.value(catalog);
    if (parser.isSet(anthropic)
        && !parseBaseUrl(parser.value(anthropic), "--anthropic-base-url", config.anthropicBaseUrl, error))
        return std::nullopt;
    if (parser.isSet(openai)
        && !parseBaseUrl(parser.value(openai), "--openai-base-url", config.openaiBaseUrl, error))
        return std::nullopt;
    if (parser.isSet(accessTtl)) {
        bool ok = false;
        const int ttl = parser.value(accessTtl).toInt(&ok);
        if (!ok || ttl < 10 || ttl > 86400) {
            *error = QStringLiteral("--access-token-ttl must be between 10 and 86400 seconds");
            return std::nullopt;
        }
        config.accessTokenTtlSec = ttl;
    }
    config.devRoutes = parser.isSet(dev);

    long seconds[3] = { config.http.headerTimeout.count(), config.http.bodyTimeout.count(),
        config.http.idleTimeout.count() };
    long connections = config.http.maxConnections;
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
    config.http.maxBufferedBytes = std::size_t(bufferedMiB) * 1024 * 1024;
    return config;
}

} // namespace tw::server
