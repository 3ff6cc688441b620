// Transcription end to end: the application's transcription call against the real
// tarnwick-server, which hands the recording to a stand-in of OpenAI's speech-to-text endpoint
// with the caller's OpenAI key. The recording arrives byte for byte under a name that matches
// what it holds; refusals come back as messages the voice button can show.
#include "Await.h"
#include "FakeProvider.h"
#include "ServerProcess.h"

#include "cloud/BackendClient.h"

#include <QTest>

using namespace tw::cloud;

namespace {

const QByteArray kOpenAiKey = "sk-proj-FAKEvoice0123456789abcdefQRST";
const QByteArray kAnthropicKey = "sk-ant-api03-FAKEvoice0123456789abcdUVWX";

// Every byte value, and the lines a form is made of, so the form must carry them untouched.
QByteArray awkwardRecording()
{
    QByteArray data("OggS");
    for (int i = 0; i < 4096; ++i)
        data.append(char(i % 256));
    data.append("\r\n--\r\n\r\n--boundary--\r\n");
    return data;
}

} // namespace

class tst_TranscribeRoute : public QObject {
    Q_OBJECT

    FakeProvider m_provider;
    std::unique_ptr<ServerProcess> m_server;

    std::unique_ptr<BackendClient> signedInClient(
        const QString &email, const QByteArray &provider, const QByteArray &key)
    {
        auto client = std::make_unique<BackendClient>(m_server->baseUrl());
        const Json account = { { "email", email.toStdString() }, { "password", "correct horse battery" },
            { "firstName", "Vo" } };
        const auto session = await(client->requestJson("POST", "/auth/sign-up", account));
        if (!session.ok() || !session.value())
            qFatal("sign-up failed: %s", qPrintable(session.error().message()));
        const QString token = QString::fromStdString(session.value()->at("accessToken").get<std::string>());
        client->setTokenProvider(
            [token] { return QtFuture::makeReadyFuture(std::optional<QString>(token)); });
        if (!await(client->keys().create(QString::fromLatin1(provider), QString::fromLatin1(key))).ok())
            qFatal("could not add the key");
        return client;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_provider.listen());
        m_provider.acceptKeys({ kOpenAiKey, kAnthropicKey });
        m_server = std::make_unique<ServerProcess>(QStringList { "--anthropic-base-url", m_provider.baseUrl(),
            "--openai-base-url", m_provider.baseUrl(), "--provider-backoff-ms", "50" });
        QString error;
        QVERIFY2(m_server->start(&error), qPrintable(error));
    }

    void transcribes()
    {
        auto client = signedInClient("voice@example.test", "openai", kOpenAiKey);
        m_provider.script(FakeProvider::reply("Ask Nova to draft the launch email"));
        const QByteArray recording = awkwardRecording();
        const auto reply = await(client->transcription().audio(recording, "audio/ogg;codecs=opus"));
        QVERIFY2(reply.ok(), qPrintable(reply.error().message()));
        QCOMPARE(reply.value(), QStringLiteral("Ask Nova to draft the launch email"));

        const FakeProvider::Seen &sent = m_provider.requests().last();
        QCOMPARE(sent.path, QByteArray("/v1/audio/transcriptions"));
        QCOMPARE(sent.key, kOpenAiKey);
        QVERIFY(sent.body.contains("name=\"model\"\r\n\r\nwhisper-1\r\n"));
        // Named after what it holds, not the ".webm" the application gives every non-MP4 file.
        QVERIFY(sent.body.contains("filename=\"recording.ogg\""));
        QVERIFY(sent.body.contains("Content-Type: audio/ogg;codecs=opus\r\n\r\n" + recording + "\r\n--"));
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("provider"); // the only key the user has
        QTest::addColumn<QByteArray>("providerAnswer"); // "" when the provider is not reached
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("no OpenAI key") << QByteArray("anthropic") << QByteArray() << 400
                                       << "Add an OpenAI API key in Settings to use voice input.";
        QTest::newRow("provider error")
            << QByteArray("openai") << QByteArray(R"({"error":{"message":"Audio file is too short."}})")
            << 502 << "Audio file is too short.";
        QTest::newRow("provider answer unreadable")
            << QByteArray("openai") << QByteArray("<html>") << 502
            << "The transcription service's answer could not be read.";
    }

    void refusals()
    {
        QFETCH(QByteArray, provider);
        QFETCH(QByteArray, providerAnswer);
        QFETCH(int, status);
        QFETCH(QString, message);
        static int account = 0;
        auto client = signedInClient(QStringLiteral("refused%1@example.test").arg(++account), provider,
            provider == "openai" ? kOpenAiKey : kAnthropicKey);
        if (!providerAnswer.isEmpty())
            m_provider.script(FakeProvider::raw(providerAnswer.startsWith('{') ? 400 : 200, providerAnswer));
        const auto reply = await(client->transcription().audio(awkwardRecording(), "audio/ogg;codecs=opus"));
        QVERIFY(!reply.ok());
        QCOMPARE(reply.error().status(), status);
        QCOMPARE(reply.error().message(), message);
    }

    // The route reads forms only, and only for a signed-in caller.
    void notAFormOrNoToken()
    {
        auto client = signedInClient("json@example.test", "openai", kOpenAiKey);
        const auto json = await(client->requestJson("POST", "/api/transcribe", Json { { "audio", "x" } }));
        QCOMPARE(json.error().status(), 400);
        QCOMPARE(json.error().message(), "Send the recording as a multipart form.");

        BackendClient anonymous(m_server->baseUrl());
        const auto reply
            = await(anonymous.transcription().audio(awkwardRecording(), "audio/ogg;codecs=opus"));
        QCOMPARE(reply.error().status(), 401);
    }
};

QTEST_GUILESS_MAIN(tst_TranscribeRoute)
#include "tst_TranscribeRoute.moc"
