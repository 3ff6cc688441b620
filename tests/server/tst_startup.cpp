// Command-line parsing and the agent catalog check, without a server.
#include "ServerConfig.h"
#include "agents/AgentCatalog.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tw::server;

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void listenAddress_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::newRow("loopback") << "127.0.0.1:8787" << true << "127.0.0.1" << 8787;
        QTest::newRow("free port") << "127.0.0.1:0" << true << "127.0.0.1" << 0;
        QTest::newRow("all interfaces") << "0.0.0.0:9000" << true << "0.0.0.0" << 9000;
        // The name localhost is the one host name accepted, and it is turned into the loopback
        // address; other names are refused below.
        QTest::newRow("localhost") << "localhost:8080" << true << "127.0.0.1" << 8080;
        // An IPv6 address needs brackets so its colons are not read as the port separator; the
        // brackets are gone from the stored address.
        QTest::newRow("ipv6 in brackets") << "[::1]:8787" << true << "::1" << 8787;
        QTest::newRow("no port") << "127.0.0.1" << false << "" << 0;
        // 70000 is above the largest TCP port, 65535.
        QTest::newRow("port too big") << "127.0.0.1:70000" << false << "" << 0;
        QTest::newRow("port not a number") << "127.0.0.1:http" << false << "" << 0;
        QTest::newRow("host name") << "example.com:80" << false << "" << 0;
    }

    void listenAddress()
    {
        QFETCH(QString, value);
        QFETCH(bool, ok);
        QFETCH(QString, address);
        QFETCH(int, port);
        QString error;
        // The first list element stands for the program name, as in a real argument vector; the
        // flags follow it.
        const auto config = ServerConfig::fromArguments({ "tarnwick-server", "--listen", value }, &error);
        QCOMPARE(config.has_value(), ok);
        if (!ok) {
            // A refusal must name the flag at fault, so the caller can tell which argument to
            // correct.
            QVERIFY(error.contains("--listen"));
            return;
        }
        QCOMPARE(config->listenAddress.toString(), address);
        QCOMPARE(int(config->port), port);
    }

    void defaultsAndProviderAddresses()
    {
        QString error;
        const auto config = ServerConfig::fromArguments({ "tarnwick-server" }, &error);
        QVERIFY(config);
        QCOMPARE(config->listenAddress.toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(int(config->port), 8787);
        // Only the last path part is checked, since the folder above it depends on the machine
        // running the test.
        QVERIFY(config->dataDir.endsWith("/tarnwick-server"));
        QVERIFY(!config->devRoutes);

        const auto custom
            = ServerConfig::fromArguments({ "tarnwick-server", "--openai-base-url",
                                              "http://127.0.0.1:11434/compat", "--access-token-ttl", "60" },
                &error);
        QVERIFY(custom);
        QCOMPARE(custom->openaiBaseUrl.toString(), QStringLiteral("http://127.0.0.1:11434/compat"));
        QCOMPARE(custom->accessTokenTtlSec, 60);
        // A provider base URL with a scheme other than http or https, here ftp, is refused.
        QVERIFY(
            !ServerConfig::fromArguments({ "tarnwick-server", "--anthropic-base-url", "ftp://x" }, &error));
        // A token lifetime of zero seconds is refused rather than producing tokens that expire at
        // once.
        QVERIFY(!ServerConfig::fromArguments({ "tarnwick-server", "--access-token-ttl", "0" }, &error));
        // Unknown flags are errors, not ignored, so a typo cannot silently fall back to a default.
        QVERIFY(!ServerConfig::fromArguments({ "tarnwick-server", "--no-such-flag" }, &error));
    }

    void frontLimits()
    {
        QString error;
        const auto defaults = ServerConfig::fromArguments({ "tarnwick-server" }, &error);
        QVERIFY(defaults);
        QCOMPARE(defaults->http.idleTimeout.count(), 60);
        QCOMPARE(defaults->http.maxConnections, 0); // below the descriptor limit, whatever it is

        const auto custom = ServerConfig::fromArguments(
            { "tarnwick-server", "--header-timeout", "5", "--body-timeout", "7", "--idle-timeout", "9",
                "--max-connections", "100", "--max-buffered-mib", "8" },
            &error);
        QVERIFY2(custom, qPrintable(error));
        QCOMPARE(custom->http.headerTimeout.count(), 5);
        QCOMPARE(custom->http.bodyTimeout.count(), 7);
        QCOMPARE(custom->http.idleTimeout.count(), 9);
        QCOMPARE(custom->http.maxConnections, 100);
        // The flag is in MiB and the field in bytes: 8 * 1024 * 1024 = 8388608.
        QCOMPARE(custom->http.maxBufferedBytes, std::size_t(8) * 1024 * 1024);

        // Each pair is one bad value for one flag: zero and too-large timeouts, a non-number, a
        // connection cap of 8 that is too small, and a zero buffer; each is tried alone so the
        // error can only come from that flag.
        for (const auto &[flag, value] :
            { std::pair { "--header-timeout", "0" }, { "--idle-timeout", "3601" },
                { "--body-timeout", "soon" }, { "--max-connections", "8" }, { "--max-buffered-mib", "0" } }) {
            QVERIFY2(!ServerConfig::fromArguments({ "tarnwick-server", flag, value }, &error), flag);
            // The error text must carry the flag itself, not only a general message.
            QVERIFY(error.contains(QLatin1String(flag)));
        }
    }

    void builtInCatalogLoads()
    {
        AgentCatalog catalog;
        QString error;
        // builtInPath points at the catalog shipped with the server, so this test fails if that
        // file is broken.
        QVERIFY2(catalog.load(AgentCatalog::builtInPath(), &error), qPrintable(error));
        QVERIFY(catalog.agents().size() >= 7);
        QVERIFY(catalog.find("personal-assistant"));
        // Every department has its Strategy row filled by exactly one agent.
        std::map<std::string, int> strategy;
        for (const Json &agent : catalog.agents()) {
            const std::string role = agent["role"];
            // When the role has no space, rfind returns npos and npos + 1 wraps to 0, so the whole
            // role is taken as its last word.
            const std::string last = role.substr(role.rfind(' ') + 1);
            if (last == "Director" || last == "Strategist")
                ++strategy[agent["areaName"]];
        }
        // A count of 2 would mean two agents claim the same department's Strategy row.
        for (const auto &[area, count] : strategy)
            QVERIFY2(count == 1, area.c_str());
        // Only departments with at least one Director or Strategist appear in the map, so checking
        // six entries is what catches a department that has none.
        QCOMPARE(strategy.size(), size_t(6));
    }

    // The relay's flags; credentials never go in the clear to another machine.
    void mailRelayFlags_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("port");
        const QStringList relay { "--smtp-host", "mail.example.com", "--smtp-from",
            "Tarnwick <a@example.com>" };
        // Without any relay flags the config is still valid and the SMTP port defaults to 587.
        QTest::newRow("no relay") << QStringList() << true << 587;
        QTest::newRow("relay, STARTTLS") << relay << true << 587;
        // Choosing implicit TLS moves the default port from 587 to 465.
        QTest::newRow("implicit TLS port") << relay + QStringList { "--smtp-tls", "tls" } << true << 465;
        QTest::newRow("credentials in the clear")
            << relay + QStringList { "--smtp-tls", "none", "--smtp-user", "me" } << false << 0;
        // The same clear-text credentials are allowed when the relay is the loopback address,
        // since they then never leave the machine.
        QTest::newRow("credentials in the clear on loopback") << QStringList { "--smtp-host", "127.0.0.1",
            "--smtp-from", "a@example.com", "--smtp-tls", "none", "--smtp-user", "me" }
                                                              << true << 587;
        // A relay host without a sender address is refused.
        QTest::newRow("no sender") << QStringList { "--smtp-host", "mail.example.com" } << false << 0;
        // A relay-only flag such as --smtp-user without --smtp-host is refused instead of being
        // ignored.
        QTest::newRow("relay flag without a relay") << QStringList { "--smtp-user", "me" } << false << 0;
        QTest::newRow("unknown TLS mode") << relay + QStringList { "--smtp-tls", "maybe" } << false << 0;
        // The password file is checked when the arguments are parsed, so a path that does not
        // exist fails here rather than at first send.
        QTest::newRow("password file missing")
            << relay + QStringList { "--smtp-user", "me", "--smtp-password-file", "/nonexistent/pw" } << false
            << 0;
    }

    void mailRelayFlags()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, ok);
        QFETCH(int, port);
        QString error;
        const auto config
            = ServerConfig::fromArguments(QStringList { "tarnwick-server" } + arguments, &error);
        QCOMPARE(config.has_value(), ok);
        // The port is only checked for accepted configs; for refused ones only a non-empty error
        // is required.
        if (ok)
            QCOMPARE(config->smtp.port, port);
        else
            QVERIFY(!error.isEmpty());
    }

    void agentFlags()
    {
        QString error;
        const auto config
            = ServerConfig::fromArguments({ "tarnwick-server", "--agent-workers", "16",
                                              "--provider-backoff-ms", "250", "--openai-model", "llama3" },
                &error);
        QVERIFY2(config, qPrintable(error));
        QCOMPARE(config->agents.workers, 16);
        // --provider-backoff-ms is read in milliseconds, so 250 ends up as a 250 ms base for the
        // retry backoff.
        QCOMPARE(config->agents.retry.backoffBase.count(), 250);
        QCOMPARE(config->agents.openaiModel, std::string("llama3"));
        // Zero workers is refused, since no agent task could ever run.
        QVERIFY(!ServerConfig::fromArguments({ "tarnwick-server", "--agent-workers", "0" }, &error));
        // A model name made only of spaces counts as empty and is refused.
        QVERIFY(!ServerConfig::fromArguments({ "tarnwick-server", "--anthropic-model", " " }, &error));
    }

    void brokenCatalogsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("mentions");
        // One agent whose skills are %1, as the only entry of a catalog.
        const QByteArray agent
            = R"({"id":"a1","slug":"a","name":"A","role":"Analyst","description":"d","areaName":"Finance","areaColor":"emerald","skills":%1})";
        QTest::newRow("not JSON") << QByteArray("[{") << "not valid JSON";
        // Valid JSON whose top level is an object, not an array, must be refused with an error
        // that mentions a list.
        QTest::newRow("not a list") << QByteArray("{}") << "list";
        QTest::newRow("missing slug") << QByteArray(R"([{"id":"a1"}])") << "slug";
        QTest::newRow("skills not a list") << "[" + QByteArray(agent).replace("%1", "{}") + "]"
                                           << "skills";
        // The input field has a label and a type but no required flag, so the error must mention
        // required.
        QTest::newRow("input without required") << "["
                + QByteArray(agent).replace("%1",
                    R"([{"id":"s","name":"S","description":"d","bcDeps":null,"inputSchema":{"x":{"label":"X","type":"text"}}}])")
                + "]"
                                                << "required";
        // The skill has no bcDeps key at all; the earlier row shows that an explicit null is
        // accepted.
        QTest::newRow("bcDeps missing") << "["
                + QByteArray(agent).replace(
                    "%1", R"([{"id":"s","name":"S","description":"d","inputSchema":{}}])")
                + "]"
                                        << "bcDeps";
        // The same agent twice, with the same slug, must be refused with an error containing
        // "repeats".
        QTest::newRow("duplicate slug")
            << "[" + QByteArray(agent).replace("%1", "[]") + "," + QByteArray(agent).replace("%1", "[]") + "]"
            << "repeats";
    }

    void brokenCatalogsAreRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, mentions);
        // The file lives in a temporary folder that is removed when dir goes out of scope at the
        // end of each row.
        QTemporaryDir dir;
        QFile file(dir.filePath("agents.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        AgentCatalog catalog;
        QString error;
        QVERIFY(!catalog.load(file.fileName(), &error));
        // The error is printed on failure so a wrong message is visible in the test log.
        QVERIFY2(error.contains(mentions), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
