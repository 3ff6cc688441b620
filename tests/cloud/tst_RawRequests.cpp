// The two calls that are not plain JSON: the multipart transcription upload and the raw-byte
// sync blobs sent with the caller's own token.
#include "Await.h"
#include "StandInServer.h"

#include "cloud/BackendClient.h"

#include <QTest>

using namespace tw::cloud;

class tst_RawRequests : public QObject {
    Q_OBJECT

private slots:
    void transcriptionSendsOneAudioFile_data();
    void transcriptionSendsOneAudioFile();
    void transcriptionCarriesProviderToken();
    void transcriptionFailures_data();
    void transcriptionFailures();
    void syncScopesQuery_data();
    void syncScopesQuery();
    void syncBlobsUseCallerToken();
    void manifestReadWithoutManifestIsNotFailure();
    void syncFailures_data();
    void syncFailures();
};

void tst_RawRequests::transcriptionSendsOneAudioFile_data()
{
    QTest::addColumn<QString>("mediaType");
    QTest::addColumn<QByteArray>("fileName");
    QTest::newRow("mp4 audio") << "audio/mp4" << QByteArray("recording.mp4");
    QTest::newRow("mp4 with codecs") << "audio/mp4;codecs=mp4a.40.2" << QByteArray("recording.mp4");
    QTest::newRow("webm") << "audio/webm;codecs=opus" << QByteArray("recording.webm");
    QTest::newRow("ogg falls back to webm") << "audio/ogg" << QByteArray("recording.webm");
}

void tst_RawRequests::transcriptionSendsOneAudioFile()
{
    QFETCH(QString, mediaType);
    QFETCH(QByteArray, fileName);

    StandInServer server;
    BackendClient client(server.baseUrl());
    server.answer(200, R"({"text":"Call the printer tomorrow"})");
    const QByteArray audio("\x1a\x45\xdf\xa3\x00\x01 sound", 13);
    const auto reply = await(client.transcription().audio(audio, mediaType));
    QVERIFY(reply.ok());
    QCOMPARE(reply.value(), "Call the printer tomorrow");

    const StandInServer::Request &request = server.last();
    QCOMPARE(request.method, "POST");
    QCOMPARE(request.target, "/api/transcribe");
    // No token provider: no Authorization, and no Content-Type but the form's own.
    QVERIFY(!request.hasHeader("authorization"));
    QVERIFY(request.header("content-type").startsWith("multipart/form-data; boundary="));
    QVERIFY(request.body.contains(
        "Content-Disposition: form-data; name=\"audio\"; filename=\"" + fileName + "\""));
    QVERIFY(request.body.contains(audio));
    QCOMPARE(request.body.count("Content-Disposition"), 1);
}

void tst_RawRequests::transcriptionCarriesProviderToken()
{
    StandInServer server;
    BackendClient client(server.baseUrl());
    client.setTokenProvider(
        [] { return QtFuture::makeReadyFuture(std::optional<QString>(QStringLiteral("tok"))); });
    server.answer(200, R"({"text":""})");
    QVERIFY(await(client.transcription().audio("x", "audio/webm")).ok());
    QCOMPARE(server.last().header("authorization"), "Bearer tok");
}

void tst_RawRequests::transcriptionFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("backend message") << 400 << QByteArray() << QByteArray(R"({"error":"Audio too short"})")
                                     << "Audio too short";
    QTest::newRow("JSON without error") << 500 << QByteArray() << QByteArray("{}") << "Transcription failed";
    QTest::newRow("not JSON") << 413 << QByteArray("Payload Too Large") << QByteArray("too big")
                              << "Payload Too Large";
}

void tst_RawRequests::transcriptionFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reason);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);

    StandInServer server;
    BackendClient client(server.baseUrl());
    server.answer(status, body, reason);
    const auto reply = await(client.transcription().audio("x", "audio/webm"));
    QVERIFY(!reply.ok());
    QVERIFY(reply.error().isApiError());
    QCOMPARE(reply.error().message(), message);
    QCOMPARE(reply.error().status(), status);
}

void tst_RawRequests::syncScopesQuery_data()
{
    QTest::addColumn<bool>("personal");
    QTest::addColumn<QString>("workspaceId");
    QTest::addColumn<QByteArray>("query");
    QTest::newRow("workspace") << false << "ws_1" << QByteArray("scope=workspace&workspaceId=ws_1");
    QTest::newRow("workspace id encoded")
        << false << "a&scope=personal é"
        << QByteArray("scope=workspace&workspaceId=a%26scope%3Dpersonal%20%C3%A9");
    QTest::newRow("personal") << true << QString() << QByteArray("scope=personal");
}

void tst_RawRequests::syncScopesQuery()
{
    QFETCH(bool, personal);
    QFETCH(QString, workspaceId);
    QFETCH(QByteArray, query);

    StandInServer server;
    BackendClient client(server.baseUrl());
    const SyncScope scope = personal ? SyncScope::personal() : SyncScope::workspace(workspaceId);
    server.answer(204, {});
    server.answer(200, "blob");
    QVERIFY(await(client.sync().readManifest(scope, "tok")).ok());
    QCOMPARE(server.last().target, "/api/sync/manifest?" + query);
    const QString fileId(64, u'a');
    QVERIFY(await(client.sync().readFile(fileId, scope, "tok")).ok());
    QCOMPARE(server.last().target, "/api/sync/file/" + fileId.toLatin1() + "?" + query);
}

void tst_RawRequests::syncBlobsUseCallerToken()
{
    StandInServer server;
    BackendClient client(server.baseUrl());
    int asked = 0;
    client.setTokenProvider([&asked] {
        ++asked;
        return QtFuture::makeReadyFuture(std::optional<QString>(QStringLiteral("provider-token")));
    });
    const QByteArray blob("\x00\x01\x02\xff encrypted", 14);
    const QString fileId = QStringLiteral("0f").repeated(32);
    const SyncScope scope = SyncScope::workspace("w1");

    server.answer(200, "{}");
    QVERIFY(await(client.sync().writeFile(fileId, scope, "caller-token", blob)).ok());
    QCOMPARE(server.last().method, "PUT");
    QCOMPARE(server.last().header("authorization"), "Bearer caller-token");
    QCOMPARE(server.last().header("content-type"), "application/octet-stream");
    QCOMPARE(server.last().body, blob);

    server.answer(200, blob);
    const auto read = await(client.sync().readFile(fileId, scope, "caller-token"));
    QVERIFY(read.ok());
    QCOMPARE(read.value(), blob); // bytes come back untouched, not parsed
    QCOMPARE(server.last().method, "GET");
    QVERIFY(!server.last().hasHeader("content-type"));
    QCOMPARE(server.last().header("authorization"), "Bearer caller-token");

    server.answer(200, "{}");
    QVERIFY(await(client.sync().writeManifest(scope, "caller-token", blob)).ok());
    QCOMPARE(server.last().target, "/api/sync/manifest?scope=workspace&workspaceId=w1");
    QCOMPARE(server.last().body, blob);

    server.answer(204, {});
    QVERIFY(await(client.sync().deleteFile(fileId, scope, "caller-token")).ok());
    QCOMPARE(server.last().method, "DELETE");
    QCOMPARE(asked, 0); // the provider is not consulted for blobs
}

void tst_RawRequests::manifestReadWithoutManifestIsNotFailure()
{
    StandInServer server;
    BackendClient client(server.baseUrl());
    server.answer(204, {});
    server.answer(200, "sealed");
    const auto none = await(client.sync().readManifest(SyncScope::personal(), "tok"));
    QVERIFY(none.ok());
    QVERIFY(!none.value().has_value());
    const auto some = await(client.sync().readManifest(SyncScope::personal(), "tok"));
    QVERIFY(some.ok());
    QCOMPARE(some.value(), QByteArray("sealed"));
}

void tst_RawRequests::syncFailures_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("manifest read") << "readManifest" << 500 << QByteArray(R"({"error":"boom"})")
                                   << "Failed to fetch manifest: 500";
    QTest::newRow("manifest write") << "writeManifest" << 403 << QByteArray("{}")
                                    << "Failed to push manifest: 403";
    QTest::newRow("file write, backend message")
        << "writeFile" << 413 << QByteArray(R"({"error":"Storage quota exceeded"})")
        << "Storage quota exceeded";
    QTest::newRow("file write, no message")
        << "writeFile" << 502 << QByteArray("<html>") << "Upload failed: 502";
    QTest::newRow("file read") << "readFile" << 404 << QByteArray(R"({"error":"Not found"})")
                               << "Download failed (404)";
    QTest::newRow("file delete") << "deleteFile" << 404 << QByteArray() << "Delete failed: 404";
}

void tst_RawRequests::syncFailures()
{
    QFETCH(QString, operation);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);

    StandInServer server;
    BackendClient client(server.baseUrl());
    server.answer(status, body);
    const SyncScope scope = SyncScope::workspace("w1");
    const QString fileId(64, u'b');
    CallError error;
    if (operation == "readManifest")
        error = await(client.sync().readManifest(scope, "t")).error();
    else if (operation == "writeManifest")
        error = await(client.sync().writeManifest(scope, "t", "x")).error();
    else if (operation == "writeFile")
        error = await(client.sync().writeFile(fileId, scope, "t", "x")).error();
    else if (operation == "readFile")
        error = await(client.sync().readFile(fileId, scope, "t")).error();
    else
        error = await(client.sync().deleteFile(fileId, scope, "t")).error();
    QVERIFY(error.isApiError());
    QCOMPARE(error.message(), message);
    QCOMPARE(error.status(), status);
}

QTEST_GUILESS_MAIN(tst_RawRequests)
#include "tst_RawRequests.moc"
