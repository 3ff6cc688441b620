#pragma once

#include "agents/AgentSettings.h"
#include "http/HttpLimits.h"
#include "mail/SmtpSettings.h"
#include "rooms/RoomLimits.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace tw::server {

// Everything the server reads from its command line. The application itself reads no options;
// the server may, so a team can point it at its own folders and provider endpoints.
struct ServerConfig {
    QHostAddress listenAddress = QHostAddress::LocalHost;
    quint16 port = 8787; // 0 picks a free port, printed at start-up
    // The collaboration rooms' WebSocket listener; port 0 picks a free one, printed at start-up.
    QHostAddress roomsAddress = QHostAddress::LocalHost;
    quint16 roomsPort = 1999;
    QString dataDir; // holds tarnwick.sqlite and the two key files
    QString catalogPath; // empty: the catalog compiled into the binary
    QString releasesDir; // the update feed's folder (latest.json and archives); empty: no feed
    QUrl anthropicBaseUrl = QUrl(QStringLiteral("https://api.anthropic.com"));
    QUrl openaiBaseUrl = QUrl(QStringLiteral("https://api.openai.com"));
    int accessTokenTtlSec = 300;
    int sessionTtlDays = 30;
    bool devRoutes = false; // development-only routes under /api/dev
    HttpLimits http; // time-outs and caps of the HTTP front
    RoomLimits rooms; // the rooms' own caps; their time-outs follow `http`
    AgentSettings agents; // the task runner and provider calls
    SmtpSettings smtp; // invitation e-mail; none without --smtp-host

    static QString defaultDataDir();

    // Parses `arguments` (argv including the program name). On a bad option returns nothing
    // and fills `error` with a sentence for the terminal.
    static std::optional<ServerConfig> fromArguments(const QStringList &arguments, QString *error);
};

} // namespace tw::server
