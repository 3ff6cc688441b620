// Provider keys: sealed at rest, visible only to their owner, checked against a stand-in
// provider on loopback.
#include "ApiClient.h"
#include "ServerProcess.h"

#include <QDirIterator>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QTcpServer>
#include <QTest>

#include <map>

namespace {

const std::string kAnthropicValid = "sk-ant-api03-VALIDkey0123456789abcdefWXYZ";
const std::string kAnthropicRevoked = "sk-ant-api03-REVOKEDkey0123456789abcdef";
const std::string kOpenAiValid = "sk-proj-OPENAIvalid0123456789abcdefQRST";

QByteArray header(const QHttpServerRequest &request, const QByteArray &name)
{
    for (const auto &[key, value] : request.headers())
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

} // namespace

class TestKeys : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The stand-in answers the model-list call the way the two providers do.
        m_provider.route("/v1/models", [this](const QHttpServerRequest &request) {
            ++m_providerCalls;
            const bool anthropic = header(request, "x-api-key") == QByteArray::fromStdString(kAnthropicValid)
                && header(request, "anthropic-version") == "2023-06-01";
            const bool openai
                = header(request, "authorization") == "Bearer " + QByteArray::fromStdString(kOpenAiValid);
            if (anthropic || openai)
                return QHttpServerResponse(QByteArray(R"({"data":[]})"), QHttpServerResponse::StatusCode::Ok);
            return QHttpServerResponse(QByteArray(R"({"error":"invalid x-api-key"})"),
                QHttpServerResponse::StatusCode::Unauthorized);
        });
        const quint16 port = m_provider.listen(QHostAddress::LocalHost, 0);
        QVERIFY(port != 0);
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);

        m_server = std::make_unique<ServerProcess>(
            QStringList { "--anthropic-base-url", base, "--openai-base-url", base + "/" });
        QString error;
        QVERIFY2(m_server->start(&error), qPrintable(error));
        m_api = std::make_unique<ApiClient>(m_server->baseUrl());
    }

    void createListAndNeverReturnTheKey()
    {
        const auto user = m_api->signUp(QStringLiteral("Keyholder"));
        const ApiReply created = m_api->send("POST", "/api/keys",
            Json {
                { "provider", "anthropic" }, { "key", "  " + kAnthropicValid + "\n" }, { "label", "Work" } },
            user.accessToken);
        TW_COMPARE(created.status, 201);
        QVERIFY(!created.body.contains(QByteArray::fromStdString(kAnthropicValid)));

        const ApiReply list = m_api->send("GET", "/api/keys", QByteArray(), user.accessToken);
        TW_COMPARE(list.json.size(), size_t(1));
        const Json &key = list.json[0];
        TW_COMPARE(key["provider"], "anthropic");
        TW_COMPARE(key["label"], "Work");
        TW_COMPARE(key["keyFingerprint"], "sk-ant-\u2026WXYZ");
        TW_COMPARE(key["isDefault"], true); // a provider's first key
        TW_COMPARE(key["status"], "active");
        QVERIFY(!key.contains("key"));
        QVERIFY(!list.body.contains(QByteArray::fromStdString(kAnthropicValid)));
    }

    void rejectsBadKeys_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("unknown provider") << QByteArray(R"({"provider":"mistral","key":"abc123456789"})");
        QTest::newRow("blank key") << QByteArray(R"({"provider":"openai","key":"   "})");
        QTest::newRow("key not text") << QByteArray(R"({"provider":"openai","key":42})");
        QTest::newRow("no provider") << QByteArray(R"({"key":"sk-123456789012"})");
        QTest::newRow("spaces inside") << QByteArray(R"({"provider":"openai","key":"sk-12 3456789012"})");
    }

    void rejectsBadKeys()
    {
        QFETCH(QByteArray, body);
        const auto user = m_api->signUp(QStringLiteral("Bad"));
        TW_COMPARE(m_api->send("POST", "/api/keys", body, user.accessToken).status, 400);
        TW_COMPARE(m_api->send("GET", "/api/keys", QByteArray(), user.accessToken).json.size(), size_t(0));
    }

    void defaultsAndDeletion()
    {
        const auto user = m_api->signUp(QStringLiteral("Many"));
        const auto add = [&](const std::string &provider, const std::string &key) {
            return m_api
                ->send(
                    "POST", "/api/keys", Json { { "provider", provider }, { "key", key } }, user.accessToken)
                .json["id"]
                .get<std::string>();
        };
        const std::string first = add("anthropic", kAnthropicValid);
        const std::string second = add("anthropic", kAnthropicRevoked);
        const std::string openai = add("openai", kOpenAiValid);
        const auto defaults = [&] {
            std::map<std::string, bool> out;
            for (const Json &key : m_api->send("GET", "/api/keys", QByteArray(), user.accessToken).json)
                out[key["id"]] = key["isDefault"];
            return out;
        };
        TW_COMPARE(defaults(),
            (std::map<std::string, bool> { { first, true }, { second, false }, { openai, true } }));

        TW_COMPARE(m_api
                       ->send("PATCH", QString::fromStdString("/api/keys/" + second),
                           Json { { "isDefault", true } }, user.accessToken)
                       .status,
            200);
        TW_COMPARE(defaults(),
            (std::map<std::string, bool> { { first, false }, { second, true }, { openai, true } }));
        TW_COMPARE(m_api
                       ->send("PATCH", QString::fromStdString("/api/keys/" + second),
                           Json { { "isDefault", "yes" } }, user.accessToken)
                       .status,
            400);

        // Deleting the default hands it on within the provider.
        TW_COMPARE(m_api
                       ->send("DELETE", QString::fromStdString("/api/keys/" + second), QByteArray(),
                           user.accessToken)
                       .status,
            204);
        TW_COMPARE(defaults(), (std::map<std::string, bool> { { first, true }, { openai, true } }));
    }

    void keysBelongToTheirOwner()
    {
        const auto owner = m_api->signUp(QStringLiteral("Owner"));
        const auto other = m_api->signUp(QStringLiteral("Other"));
        const std::string id
            = m_api
                  ->send("POST", "/api/keys", Json { { "provider", "openai" }, { "key", kOpenAiValid } },
                      owner.accessToken)
                  .json["id"];
        const QString path = QString::fromStdString("/api/keys/" + id);
        TW_COMPARE(m_api->send("GET", "/api/keys", QByteArray(), other.accessToken).json.size(), size_t(0));
        TW_COMPARE(m_api->send("PATCH", path, Json { { "isDefault", true } }, other.accessToken).status, 404);
        TW_COMPARE(m_api->send("POST", path + "/test", QByteArray(), other.accessToken).status, 404);
        TW_COMPARE(m_api->send("DELETE", path, QByteArray(), other.accessToken).status, 404);
        TW_COMPARE(m_api->send("GET", "/api/keys", QByteArray(), owner.accessToken).json.size(), size_t(1));
    }

    void testCallsTheProvider_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("status");
        QTest::newRow("anthropic, valid")
            << "anthropic" << QString::fromStdString(kAnthropicValid) << true << "active";
        QTest::newRow("anthropic, revoked")
            << "anthropic" << QString::fromStdString(kAnthropicRevoked) << false << "invalid";
        QTest::newRow("openai, valid")
            << "openai" << QString::fromStdString(kOpenAiValid) << true << "active";
        QTest::newRow("openai given an anthropic key")
            << "openai" << QString::fromStdString(kAnthropicValid) << false << "invalid";
    }

    void testCallsTheProvider()
    {
        QFETCH(QString, provider);
        QFETCH(QString, key);
        QFETCH(bool, valid);
        QFETCH(QString, status);
        const auto user = m_api->signUp(QStringLiteral("Tester"));
        const std::string id
            = m_api
                  ->send("POST", "/api/keys",
                      Json { { "provider", provider.toStdString() }, { "key", key.toStdString() } },
                      user.accessToken)
                  .json["id"];
        const int callsBefore = m_providerCalls;
        // The stand-in runs on this thread: the request must not block the event loop here.
        const ApiReply reply = m_api->send(
            "POST", QString::fromStdString("/api/keys/" + id + "/test"), QByteArray(), user.accessToken);
        TW_COMPARE(reply.status, 200);
        TW_COMPARE(reply.json["valid"], valid);
        TW_COMPARE(m_providerCalls, callsBefore + 1);
        TW_COMPARE(m_api->send("GET", "/api/keys", QByteArray(), user.accessToken).json[0]["status"],
            status.toStdString());
    }

    void unreachableProviderIsNotAnInvalidKey()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const QString dead = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
        closed.close();
        ServerProcess server(QStringList { "--anthropic-base-url", dead });
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        ApiClient api(server.baseUrl());
        const auto user = api.signUp(QStringLiteral("Offline"));
        const std::string id
            = api.send("POST", "/api/keys", Json { { "provider", "anthropic" }, { "key", kAnthropicValid } },
                     user.accessToken)
                  .json["id"];
        const ApiReply reply = api.send(
            "POST", QString::fromStdString("/api/keys/" + id + "/test"), QByteArray(), user.accessToken);
        TW_COMPARE(reply.status, 502);
        QVERIFY(reply.error().find("Could not check the key") != std::string::npos);
        TW_COMPARE(api.send("GET", "/api/keys", QByteArray(), user.accessToken).json[0]["status"], "active");
    }

    // Runs last: every key above has been stored, tested and partly deleted by now.
    void dataFolderHoldsNoPlaintextKey()
    {
        QVERIFY(m_server->stop()); // so the WAL is checkpointed into the database as well
        int files = 0;
        QDirIterator it(m_server->dataDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray content = file.readAll();
            ++files;
            for (const std::string &key : { kAnthropicValid, kAnthropicRevoked, kOpenAiValid }) {
                QVERIFY2(!content.contains(QByteArray::fromStdString(key)), qPrintable(file.fileName()));
                QVERIFY2(!content.contains(QByteArray::fromStdString(key).toBase64()),
                    qPrintable(file.fileName()));
            }
            QVERIFY2((file.permissions() & (QFile::ReadOther | QFile::ReadGroup)) == 0,
                qPrintable(file.fileName()));
        }
        QVERIFY(files >= 3);
    }

private:
    QHttpServer m_provider;
    int m_providerCalls = 0;
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<ApiClient> m_api;
};

QTEST_GUILESS_MAIN(TestKeys)
#include "tst_keys.moc"
