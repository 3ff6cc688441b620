// The encrypted sync copies on the server: who may read and write each scope, the manifest's
// conditional writes, file ids, sizes and the storage the status reports.
#include "ApiClient.h"
#include "ServerProcess.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QTest>

namespace {

// File ids are 64 lowercase hex characters; fileA is all 'a' and fileB is sixteen hex digits
// repeated four times.
const QString fileA = QString(64, u'a');
const QString fileB = QStringLiteral("0123456789abcdef").repeated(4);

// Builds the query that selects a workspace's copies; a personal scope needs no workspace id.
QString workspaceScope(const std::string &ws)
{
    return QStringLiteral("scope=workspace&workspaceId=") + QString::fromStdString(ws);
}

QString manifestPath(const QString &scope)
{
    return QStringLiteral("/api/sync/manifest?") + scope;
}

QString filePath(const QString &id, const QString &scope)
{
    return QStringLiteral("/api/sync/file/") + id + u'?' + scope;
}

} // namespace

class TestSyncFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
        // The client is built from the server's base URL, which includes the port the server got.
        m_api = std::make_unique<ApiClient>(m_server.baseUrl());
        m_owner = m_api->signUp(QStringLiteral("Olga"));
        m_member = m_api->signUp(QStringLiteral("Mads"));
        m_viewer = m_api->signUp(QStringLiteral("Vera"));
        m_outsider = m_api->signUp(QStringLiteral("Otto"));
        // Olga owns the workspace; Mads and Vera join with the roles named, and Otto never joins,
        // so he stays an outsider.
        m_ws = m_api->createWorkspace(m_owner, "Team");
        join(m_member, "member");
        join(m_viewer, "viewer");
        // Sync setup for the workspace is done once here with the owner's token; the tests below
        // assume it returned 200.
        QCOMPARE(m_api->send("POST", "/api/sync/setup", Json { { "workspaceId", m_ws } }, m_owner.accessToken)
                     .status,
            200);
    }

    // Members read and write the workspace's copies, viewers only read them, and someone outside
    // the workspace learns nothing (404, as for a workspace that does not exist).
    void workspaceAccess_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<int>("readStatus");
        QTest::addColumn<int>("writeStatus");
        QTest::newRow("owner") << "owner" << 200 << 204;
        QTest::newRow("member") << "member" << 200 << 204;
        QTest::newRow("viewer") << "viewer" << 200 << 403;
        QTest::newRow("outsider") << "outsider" << 404 << 404;
    }
    void workspaceAccess()
    {
        QFETCH(QString, who);
        QFETCH(int, readStatus);
        QFETCH(int, writeStatus);
        const QByteArray token = accountNamed(who).accessToken;
        const QString scope = workspaceScope(m_ws);
        // The owner writes fileA at the start of every row, so the read below has content whatever
        // order the rows run in.
        QCOMPARE(
            m_api->send("PUT", filePath(fileA, scope), QByteArray("sealed-by-owner"), m_owner.accessToken)
                .status,
            204);

        const ApiReply read = m_api->send("GET", filePath(fileA, scope), QByteArray(), token);
        QCOMPARE(read.status, readStatus);
        if (readStatus == 200)
            QCOMPARE(read.body, QByteArray("sealed-by-owner"));
        // Writes are tried on fileB so the owner's fileA is never overwritten by the role being
        // tested.
        QCOMPARE(m_api->send("PUT", filePath(fileB, scope), QByteArray("x"), token).status, writeStatus);
        QCOMPARE(m_api->send("PUT", manifestPath(scope), QByteArray("m"), token).status, writeStatus);
        QCOMPARE(m_api->send("DELETE", filePath(fileB, scope), QByteArray(), token).status,
            writeStatus == 204 ? 204 : writeStatus);
        // Without a token the request is refused with 401 before any access check.
        QCOMPARE(m_api->send("GET", filePath(fileA, scope), QByteArray()).status, 401);
    }

    // Each user's personal files are theirs alone: the same file id is two different files.
    void personalScopeIsPerUser()
    {
        const QString personal = QStringLiteral("scope=personal");
        QCOMPARE(
            m_api->send("PUT", filePath(fileA, personal), QByteArray("olga's"), m_owner.accessToken).status,
            204);
        // Mads sees nothing of Olga's personal file, not even that it exists.
        QCOMPARE(
            m_api->send("GET", filePath(fileA, personal), QByteArray(), m_member.accessToken).status, 404);
        // Writing the same id in his own personal scope does not touch Olga's copy, as the two
        // reads below show.
        QCOMPARE(
            m_api->send("PUT", filePath(fileA, personal), QByteArray("mads's"), m_member.accessToken).status,
            204);
        QCOMPARE(m_api->send("GET", filePath(fileA, personal), QByteArray(), m_owner.accessToken).body,
            QByteArray("olga's"));
        QCOMPARE(m_api->send("GET", filePath(fileA, personal), QByteArray(), m_member.accessToken).body,
            QByteArray("mads's"));
        QCOMPARE(
            m_api->send("GET", manifestPath(personal), QByteArray(), m_outsider.accessToken).status, 204);
    }

    void badRequests_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        // m_ws is already set here, since Qt Test runs initTestCase before any test's data
        // function.
        const QString ws = workspaceScope(m_ws);
        // Ids must be lowercase: the same 64 characters in upper case are refused.
        QTest::newRow("upper-case id") << QByteArray("PUT") << filePath(fileA.toUpper(), ws) << 400;
        QTest::newRow("63 characters") << QByteArray("PUT") << filePath(fileA.left(63), ws) << 400;
        QTest::newRow("65 characters") << QByteArray("GET") << filePath(fileA + u'a', ws) << 400;
        QTest::newRow("not hex") << QByteArray("GET") << filePath(QString(64, u'g'), ws) << 400;
        // A percent-encoded slash followed by 62 characters is refused with 400 rather than read
        // as a path separator.
        QTest::newRow("encoded slash")
            << QByteArray("DELETE") << filePath(QStringLiteral("%2F") + QString(62, u'a'), ws) << 400;
        QTest::newRow("no scope") << QByteArray("GET") << QStringLiteral("/api/sync/manifest") << 400;
        QTest::newRow("unknown scope")
            << QByteArray("GET") << manifestPath(QStringLiteral("scope=team")) << 400;
        QTest::newRow("no workspace")
            << QByteArray("GET") << manifestPath(QStringLiteral("scope=workspace")) << 400;
        // A well-formed id with nothing stored under it is 404, not 400.
        QTest::newRow("missing file") << QByteArray("GET") << filePath(QString(64, u'c'), ws) << 404;
        QTest::newRow("delete missing") << QByteArray("DELETE") << filePath(QString(64, u'c'), ws) << 404;
    }
    void badRequests()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        // PUT rows send a one-byte body because an empty body is refused by itself, so the 400
        // must come from the path.
        const QByteArray body = method == "PUT" ? QByteArray("x") : QByteArray();
        const ApiReply reply = m_api->send(method, path, body, m_owner.accessToken);
        QCOMPARE(reply.status, status);
        // Every refusal carries an error message in its body, not only a status.
        QVERIFY(!reply.error().empty());
    }

    // A first read finds nothing (204); each write moves the version the read answers as its
    // ETag; a write against an older version is refused and changes nothing; a write without a
    // precondition is still taken, and so is the bare version number earlier servers answered.
    void conditionalManifestWrites()
    {
        const auto ws = m_api->createWorkspace(m_owner, "Versions");
        const QString path = manifestPath(workspaceScope(ws));
        const QByteArray token = m_owner.accessToken;
        const ApiReply none = m_api->send("GET", path, QByteArray(), token);
        QCOMPARE(none.status, 204);
        QVERIFY(none.body.isEmpty());

        // An empty header name means the write is sent without any precondition.
        const auto put = [&](const QByteArray &body, QByteArray header, QByteArray value) {
            QList<std::pair<QByteArray, QByteArray>> headers;
            if (!header.isEmpty())
                headers.append({ header, value });
            return m_api->send("PUT", path, body, token, headers);
        };
        // If-None-Match "*" creates the manifest only when none exists yet.
        const ApiReply first = put("one", "If-None-Match", "*");
        QCOMPARE(first.status, 204);
        // The ETag is a quoted string starting with the version number and a dash, here version 1.
        QVERIFY2(first.etag.startsWith("\"1-"), first.etag.constData());
        // A second create-only write finds version 1 already there and gets 412.
        QCOMPARE(put("late first", "If-None-Match", "*").status, 412);
        const ApiReply second = put("two", "If-Match", first.etag);
        QVERIFY2(second.etag.startsWith("\"2-"), second.etag.constData());
        // first.etag names version 1 while the manifest is at 2, so this write is stale.
        const ApiReply stale = put("stale", "If-Match", first.etag);
        QCOMPARE(stale.status, 412);
        QVERIFY(!stale.error().empty());
        // The right number written at another time: a database restored from a backup that has
        // counted up to the same number again since.
        QCOMPARE(put("restored", "If-Match", "\"2-1\"").status, 412);
        // A tag that is not a number, or a number followed by a non-number, is malformed and gets
        // 400, not 412.
        QCOMPARE(put("garbled", "If-Match", "\"one\"").status, 400);
        QCOMPARE(put("garbled", "If-Match", "\"2-x\"").status, 400);
        // After all the refused writes the manifest is still the one written as version 2.
        QCOMPARE(m_api->send("GET", path, QByteArray(), token).body, QByteArray("two"));
        // A quoted bare number "2" is matched against version 2 alone and is accepted, moving the
        // version to 3.
        QVERIFY(put("three", "If-Match", "\"2\"").etag.startsWith("\"3-"));
        // No precondition header: the write is taken and the version moves from 3 to 4.
        const ApiReply fourth = put("four", {}, {});
        QVERIFY(fourth.etag.startsWith("\"4-"));

        const ApiReply read = m_api->send("GET", path, QByteArray(), token);
        QCOMPARE(read.status, 200);
        QCOMPARE(read.body, QByteArray("four"));
        // A plain read answers with the same ETag the last write returned.
        QCOMPARE(read.etag, fourth.etag);
    }

    // A reader that names the current version in If-None-Match gets 304 without the manifest;
    // any other version, or none, gets the manifest.
    void conditionalManifestReads_data()
    {
        QTest::addColumn<QByteArray>("ifNoneMatch"); // "{current}" and "{previous}" stand for ETags
        QTest::addColumn<int>("status");
        QTest::newRow("current") << QByteArray("{current}") << 304;
        // The W/ prefix of a weak tag is ignored when matching.
        QTest::newRow("current, weak") << QByteArray("W/{current}") << 304;
        // A list of tags matches when any one of them is the current one.
        QTest::newRow("among others") << QByteArray("\"9-9\", {current}") << 304;
        QTest::newRow("any") << QByteArray("*") << 304;
        QTest::newRow("previous") << QByteArray("{previous}") << 200;
        // Unlike a write, a read does not take the bare number as a match, so version 2 without
        // its suffix gets the full manifest.
        QTest::newRow("bare number") << QByteArray("\"2\"") << 200;
        QTest::newRow("none") << QByteArray() << 200;
    }
    void conditionalManifestReads()
    {
        QFETCH(QByteArray, ifNoneMatch);
        QFETCH(int, status);
        const auto ws = m_api->createWorkspace(m_owner, "Reads");
        const QString path = manifestPath(workspaceScope(ws));
        const QByteArray token = m_owner.accessToken;
        const ApiReply previous = m_api->send("PUT", path, QByteArray("one"), token);
        const ApiReply current = m_api->send("PUT", path, QByteArray("two"), token);
        // Two writes make versions 1 and 2; the placeholders are swapped for their real ETags
        // before sending.
        ifNoneMatch.replace("{current}", current.etag).replace("{previous}", previous.etag);

        QList<std::pair<QByteArray, QByteArray>> headers;
        if (!ifNoneMatch.isEmpty())
            headers.append({ "If-None-Match", ifNoneMatch });
        const ApiReply read = m_api->send("GET", path, QByteArray(), token, headers);
        QCOMPARE(read.status, status);
        // A 304 has an empty body, but the reply still carries the current ETag, as the next check
        // shows.
        QCOMPARE(read.body, status == 304 ? QByteArray() : QByteArray("two"));
        QCOMPARE(read.etag, current.etag);
    }

    // The status reports what the workspace's copies take: a replaced blob counts once, a deleted
    // one no more; blobs above the per-request limit are refused before they are stored.
    void storageUsedAndLimits()
    {
        const auto ws = m_api->createWorkspace(m_owner, "Storage");
        const QString scope = workspaceScope(ws);
        const QByteArray token = m_owner.accessToken;
        // Reads storageUsed, in bytes, from the sync status of the workspace made for this test,
        // so other tests' blobs do not count.
        const auto used = [&] {
            return m_api
                ->send("GET", QStringLiteral("/api/sync/status?workspaceId=") + QString::fromStdString(ws),
                    QByteArray(), token)
                .json["storageUsed"]
                .get<qint64>();
        };
        QCOMPARE(used(), 0);
        QCOMPARE(m_api->send("PUT", filePath(fileA, scope), QByteArray(100, 'a'), token).status, 204);
        QCOMPARE(m_api->send("PUT", filePath(fileB, scope), QByteArray(50, 'b'), token).status, 204);
        QCOMPARE(m_api->send("PUT", manifestPath(scope), QByteArray(7, 'm'), token).status, 204);
        // 100 + 50 + 7 = 157, so the manifest counts toward the total too.
        QCOMPARE(used(), 157);
        QCOMPARE(m_api->send("PUT", filePath(fileA, scope), QByteArray(10, 'a'), token).status, 204);
        // Replacing fileA's 100 bytes with 10 gives 10 + 50 + 7 = 67; the old blob is not counted
        // any longer.
        QCOMPARE(used(), 67);
        QCOMPARE(m_api->send("DELETE", filePath(fileB, scope), QByteArray(), token).status, 204);
        // Deleting fileB's 50 bytes leaves 10 + 7 = 17.
        QCOMPARE(used(), 17);

        // One byte over 16 MiB is refused with 413.
        QCOMPARE(
            m_api->send("PUT", filePath(fileB, scope), QByteArray(16 * 1024 * 1024 + 1, 'x'), token).status,
            413);
        // An empty blob is refused with 400.
        QCOMPARE(m_api->send("PUT", filePath(fileB, scope), QByteArray(), token).status, 400);
        // Neither refused write changed the total, so nothing from them was kept.
        QCOMPARE(used(), 17);
    }

    // Blobs are files of their own in the data folder, named by id only, with no temporary file
    // left behind, and they outlive the server process.
    void blobsAreDurableFiles()
    {
        const QString scope = workspaceScope(m_ws);
        QCOMPARE(
            m_api->send("PUT", filePath(fileB, scope), QByteArray("kept"), m_owner.accessToken).status, 204);
        QStringList names;
        // Walks every file under the sync folder, at any depth, and keeps only the file names.
        for (QDirIterator it(
                 m_server.dataDir() + QStringLiteral("/sync"), QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();)
            names.append(it.nextFileInfo().fileName());
        QVERIFY(names.contains(fileB));
        for (const QString &name : names)
            QVERIFY2(name == QLatin1String("manifest") || name.size() == 64, qPrintable(name));

        // The port is kept so the server comes back at the same address and m_api, built from the
        // old base URL, still reaches it.
        const quint16 port = m_server.port();
        QVERIFY(m_server.stop());
        QString error;
        QVERIFY2(m_server.start(&error, port), qPrintable(error));
        // The blob written before the stop is read back from the restarted server.
        QCOMPARE(m_api->send("GET", filePath(fileB, scope), QByteArray(), m_owner.accessToken).body,
            QByteArray("kept"));
    }

private:
    void join(const ApiClient::Account &account, const char *role)
    {
        // The owner creates an invite carrying the role; the account then joins with the code from
        // that invite.
        const ApiReply invite = m_api->send("POST",
            QStringLiteral("/api/workspaces/%1/invites").arg(QString::fromStdString(m_ws)),
            Json { { "role", role } }, m_owner.accessToken);
        QCOMPARE(invite.status, 201);
        QCOMPARE(m_api
                     ->send("POST", "/api/workspaces/join", Json { { "code", invite.json["code"] } },
                         account.accessToken)
                     .status,
            200);
    }

    // Any name not matched, including "owner", gives the owner's account.
    const ApiClient::Account &accountNamed(const QString &who) const
    {
        if (who == QLatin1String("member"))
            return m_member;
        if (who == QLatin1String("viewer"))
            return m_viewer;
        if (who == QLatin1String("outsider"))
            return m_outsider;
        return m_owner;
    }

    ServerProcess m_server;
    std::unique_ptr<ApiClient> m_api;
    // The four accounts from initTestCase; all tests share them and m_ws.
    ApiClient::Account m_owner, m_member, m_viewer, m_outsider;
    std::string m_ws;
};

QTEST_GUILESS_MAIN(TestSyncFiles)
#include "tst_sync_files.moc"
