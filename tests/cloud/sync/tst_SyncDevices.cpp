// Devices and members keeping a workspace's vault in step through the real tarnwick-server: each
// device has its own vault folder, backend client, file worker, sync state and engine, as an
// application instance would. Edits travel both ways, conflicting edits keep both copies, a
// file removed locally comes back, personal files stay with their user, and a damaged or
// foreign copy on the server ends the run in "error" without touching the vault.
#include "ApiClient.h"
#include "Await.h"
#include "ServerProcess.h"
#include "cloud/BackendClient.h"
#include "cloud/SyncState.h"
#include "cloud/sync/SyncCrypto.h"
#include "cloud/sync/SyncEngine.h"
#include "host/FileService.h"
#include "model/records/Clock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPromise>
#include <QTest>

using namespace tw;
using cloud::sync::SyncEngine;

namespace {

const QString passphrase = QStringLiteral("shared team passphrase");
const QString folder = QStringLiteral("Acme");

// One application instance: a vault of its own and everything the sync engine works with.
class Device {
public:
    Device(
        const QString &name, const QString &baseUrl, const ApiClient::Account &account, const std::string &ws)
        : vault(QDir::homePath() + QStringLiteral("/vaults/") + name)
        , backend(baseUrl)
        , m_token(QString::fromLatin1(account.accessToken))
        , m_account(QString::fromStdString(account.userId))
        , m_workspace(QString::fromStdString(ws))
        , engine(backend, files, state, clock,
              cloud::sync::SyncEnvironment {
                  [this] { return vault; },
                  [this] { return m_workspace; },
                  [] { return folder; },
                  [this] { return m_account; },
                  [this] {
                      QPromise<std::optional<QString>> promise;
                      promise.start();
                      promise.addResult(std::optional<QString>(m_token));
                      promise.finish();
                      return promise.future();
                  },
                  [name] { return name; },
              })
    {
        QDir().mkpath(vault + u'/' + folder);
        state.resetForWorkspace(m_workspace);
        // The JSON requests (status, set-up) take the client's token, as start-up installs it.
        backend.setTokenProvider([this] {
            QPromise<std::optional<QString>> promise;
            promise.start();
            promise.addResult(std::optional<QString>(m_token));
            promise.finish();
            return promise.future();
        });
    }

    QString path(const QString &relative) const { return vault + u'/' + relative; }
    void write(const QString &relative, const QByteArray &text, qint64 secondsAgo = 0)
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.setFileTime(
            QDateTime::currentDateTimeUtc().addSecs(-secondsAgo), QFileDevice::FileModificationTime);
    }
    QByteArray read(const QString &relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Every file of the vault with its content, the data folder left out.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> all;
        for (QDirIterator it(vault, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString file = it.next();
            if (!file.contains(QStringLiteral("/keelhouse/")))
                all.insert(QDir(vault).relativeFilePath(file), read(QDir(vault).relativeFilePath(file)));
        }
        return all;
    }

    bool enable()
    {
        std::optional<QString> error;
        engine.enable(passphrase, [&](const QString &e) { error = e; });
        if (!QTest::qWaitFor([&] { return error.has_value(); }, 30000))
            return false;
        if (!error->isEmpty())
            qWarning("enable failed: %s", qPrintable(*error));
        return error->isEmpty();
    }
    bool unlock(const QString &phrase = passphrase)
    {
        const auto status = await(backend.sync().status(m_workspace));
        if (!status)
            return false;
        state.setServerStatus(status.value());
        std::optional<bool> ok;
        engine.unlock(phrase, [&](bool done) { ok = done; });
        return QTest::qWaitFor([&] { return ok.has_value(); }, 30000) && *ok;
    }
    // A full sync, awaited: whether the workspace scope succeeded.
    bool sync()
    {
        std::optional<bool> ok;
        engine.fullSync([&](bool done) { ok = done; });
        if (!QTest::qWaitFor([&] { return ok.has_value(); }, 30000))
            qFatal("sync did not finish");
        files.waitForIdle();
        if (!*ok)
            qInfo("sync ended: %s", qPrintable(state.status().message));
        return *ok;
    }

    QString vault;
    cloud::BackendClient backend;
    host::FileService files;
    cloud::SyncState state;
    model::Clock clock;

private:
    QString m_token;
    QString m_account;
    QString m_workspace;

public:
    SyncEngine engine;
};

} // namespace

class tst_SyncDevices : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
        m_api = std::make_unique<ApiClient>(m_server.baseUrl());
        m_olga = m_api->signUp(QStringLiteral("Olga"));
        m_mads = m_api->signUp(QStringLiteral("Mads"));
    }

    // Olga's laptop and desktop and her teammate Mads keep one workspace in step.
    void editsTravelAndConflictsKeepBothCopies()
    {
        const std::string ws = teamWorkspace("Edits");
        Device laptop(QStringLiteral("laptop"), m_server.baseUrl(), m_olga, ws);
        Device desktop(QStringLiteral("desktop"), m_server.baseUrl(), m_olga, ws);
        Device mads(QStringLiteral("mads"), m_server.baseUrl(), m_mads, ws);
        QVERIFY(laptop.enable());
        QVERIFY(desktop.unlock());
        QVERIFY(mads.unlock());

        // Create: the first sync uploads everything and writes the manifest.
        laptop.write(QStringLiteral("Acme/Docs/plan.md"), "v1", 600);
        laptop.write(QStringLiteral("Acme/Projects/rocket/rocket.md"), "rocket", 600);
        laptop.write(QStringLiteral("Acme/.obsidian/ignored.md"), "local only");
        QVERIFY(laptop.sync());
        QCOMPARE(laptop.state.status().phase, QStringLiteral("done"));
        QCOMPARE(laptop.state.status().uploadedCount, 2);
        QVERIFY(laptop.state.lastSyncAt());
        QVERIFY(desktop.sync());
        QVERIFY(mads.sync());
        QCOMPARE(mads.state.status().downloadedCount, 2);
        for (Device *device : { &desktop, &mads }) {
            QCOMPARE(device->read(QStringLiteral("Acme/Docs/plan.md")), QByteArray("v1"));
            QCOMPARE(device->read(QStringLiteral("Acme/Projects/rocket/rocket.md")), QByteArray("rocket"));
            QVERIFY(!QFile::exists(device->path(QStringLiteral("Acme/.obsidian/ignored.md"))));
        }

        // Edit: a change made on one device replaces the unchanged copy elsewhere, even when the
        // other copy's file is newer on disk (it was written by the last sync).
        mads.write(QStringLiteral("Acme/Docs/plan.md"), "v2 by mads", 300);
        QVERIFY(mads.sync());
        QVERIFY(laptop.sync());
        QCOMPARE(laptop.read(QStringLiteral("Acme/Docs/plan.md")), QByteArray("v2 by mads"));
        QCOMPARE(laptop.state.status().downloadedCount, 1);

        // Conflict: both edit the same note; the later edit keeps the name, the other is kept
        // beside it on every device, and the run says so.
        QVERIFY(desktop.sync());
        laptop.write(QStringLiteral("Acme/Docs/plan.md"), "laptop edit", 120);
        desktop.write(QStringLiteral("Acme/Docs/plan.md"), "desktop edit, later", 60);
        QVERIFY(laptop.sync());
        QVERIFY(desktop.sync());
        QCOMPARE(desktop.state.status().conflicts, 1);
        const QString copy
            = QStringLiteral("Acme/Docs/plan (conflict desktop %1).md").arg(desktop.clock.today());
        QCOMPARE(desktop.read(QStringLiteral("Acme/Docs/plan.md")), QByteArray("desktop edit, later"));
        QCOMPARE(desktop.read(copy), QByteArray("laptop edit"));
        QVERIFY(laptop.sync());
        QVERIFY(mads.sync());
        for (Device *device : { &laptop, &mads }) {
            QCOMPARE(device->read(QStringLiteral("Acme/Docs/plan.md")), QByteArray("desktop edit, later"));
            QCOMPARE(device->read(copy), QByteArray("laptop edit"));
        }

        // Nothing is deleted: a file removed here is downloaded again.
        QVERIFY(QFile::remove(laptop.path(QStringLiteral("Acme/Projects/rocket/rocket.md"))));
        QVERIFY(laptop.sync());
        QCOMPARE(laptop.read(QStringLiteral("Acme/Projects/rocket/rocket.md")), QByteArray("rocket"));

        // Everyone ends with the same files.
        QCOMPARE(desktop.snapshot().keys(), mads.snapshot().keys());
    }

    // A device that writes the manifest after another one read it merges instead of dropping
    // the other's uploads.
    void concurrentRunsMergeTheirManifests()
    {
        const std::string ws = teamWorkspace("Race");
        Device laptop(QStringLiteral("laptop"), m_server.baseUrl(), m_olga, ws);
        Device mads(QStringLiteral("mads"), m_server.baseUrl(), m_mads, ws);
        Device third(QStringLiteral("third"), m_server.baseUrl(), m_olga, ws);
        QVERIFY(laptop.enable());
        QVERIFY(mads.unlock());
        QVERIFY(third.unlock());
        laptop.write(QStringLiteral("Acme/from-laptop.md"), "laptop");
        mads.write(QStringLiteral("Acme/from-mads.md"), "mads");

        // Mads's run has read the (empty) manifest when it starts uploading; the laptop's whole
        // sync happens then, before Mads writes the manifest.
        std::optional<bool> laptopDone;
        QMetaObject::Connection hook = connect(&mads.state, &cloud::SyncState::changed, this, [&] {
            if (mads.state.status().phase == QLatin1String("uploading") && !laptopDone) {
                laptopDone = false;
                laptop.engine.fullSync([&](bool ok) { laptopDone = ok; });
            }
        });
        QVERIFY(mads.sync());
        QVERIFY(
            QTest::qWaitFor([&] { return laptopDone.value_or(false) || !laptop.engine.running(); }, 30000));
        disconnect(hook);
        QVERIFY(*laptopDone);

        QVERIFY(third.sync());
        QCOMPARE(third.read(QStringLiteral("Acme/from-laptop.md")), QByteArray("laptop"));
        QCOMPARE(third.read(QStringLiteral("Acme/from-mads.md")), QByteArray("mads"));
    }

    // A note edited while its new copy is being downloaded keeps the edit; the next run finds
    // both sides changed and keeps the other copy beside it.
    void editDuringDownloadIsNotOverwritten()
    {
        const std::string ws = teamWorkspace("In flight");
        Device laptop(QStringLiteral("laptop-flight"), m_server.baseUrl(), m_olga, ws);
        Device mads(QStringLiteral("mads-flight"), m_server.baseUrl(), m_mads, ws);
        QVERIFY(laptop.enable());
        QVERIFY(mads.unlock());
        laptop.write(QStringLiteral("Acme/note.md"), "first", 600);
        QVERIFY(laptop.sync());
        QVERIFY(mads.sync());
        laptop.write(QStringLiteral("Acme/note.md"), "second, from the laptop", 300);
        QVERIFY(laptop.sync());

        QMetaObject::Connection hook = connect(&mads.state, &cloud::SyncState::changed, this, [&] {
            if (mads.state.status().phase == QLatin1String("downloading"))
                mads.write(QStringLiteral("Acme/note.md"), "typed meanwhile");
        });
        QVERIFY(mads.sync());
        disconnect(hook);
        QCOMPARE(mads.read(QStringLiteral("Acme/note.md")), QByteArray("typed meanwhile"));

        QVERIFY(mads.sync());
        QCOMPARE(mads.state.status().conflicts, 1);
        QCOMPARE(mads.read(QStringLiteral("Acme/note.md")), QByteArray("typed meanwhile"));
        QCOMPARE(mads.read(QStringLiteral("Acme/note (conflict mads-flight %1).md").arg(mads.clock.today())),
            QByteArray("second, from the laptop"));
    }

    // Each user's Personal folder syncs under the personal scope: another device of the same user
    // gets it, a teammate never does. The personal copies are encrypted with the active
    // workspace's key, so these users are new: their personal scopes have seen no other key.
    void personalFilesStayWithTheirUser()
    {
        const auto pia = m_api->signUp(QStringLiteral("Pia"));
        const auto per = m_api->signUp(QStringLiteral("Per"));
        const std::string ws = m_api->createWorkspace(pia, "Personal");
        const ApiReply invite = m_api->send("POST",
            QStringLiteral("/api/workspaces/%1/invites").arg(QString::fromStdString(ws)),
            Json { { "role", "member" } }, pia.accessToken);
        m_api->send(
            "POST", "/api/workspaces/join", Json { { "code", invite.json["code"] } }, per.accessToken);
        Device laptop(QStringLiteral("pia-laptop"), m_server.baseUrl(), pia, ws);
        Device desktop(QStringLiteral("pia-desktop"), m_server.baseUrl(), pia, ws);
        Device mads(QStringLiteral("per"), m_server.baseUrl(), per, ws);
        QVERIFY(laptop.enable());
        QVERIFY(desktop.unlock());
        QVERIFY(mads.unlock());
        laptop.write(QStringLiteral("Personal/Docs/diary.md"), "pia's diary");
        mads.write(QStringLiteral("Personal/Docs/todo.md"), "per's list");
        QVERIFY(laptop.sync());
        QVERIFY(mads.sync());
        QVERIFY(desktop.sync());
        QCOMPARE(desktop.read(QStringLiteral("Personal/Docs/diary.md")), QByteArray("pia's diary"));
        QVERIFY(!QFile::exists(desktop.path(QStringLiteral("Personal/Docs/todo.md"))));
        QVERIFY(!QFile::exists(mads.path(QStringLiteral("Personal/Docs/diary.md"))));
    }

    // What is stored on the server is damaged or foreign, or the passphrase is wrong: the run
    // ends in "error" and the vault is exactly as it was.
    void tamperedCopiesChangeNothingLocal_data()
    {
        QTest::addColumn<QString>("tamper");
        QTest::newRow("flipped bit in a file") << "flip";
        QTest::newRow("truncated file") << "truncate";
        QTest::newRow("file swapped for another's") << "swap";
        QTest::newRow("flipped bit in the manifest") << "flip-manifest";
        QTest::newRow("manifest of another workspace") << "foreign-manifest";
        QTest::newRow("wrong passphrase") << "passphrase";
    }
    void tamperedCopiesChangeNothingLocal()
    {
        QFETCH(QString, tamper);
        const std::string ws = teamWorkspace("Tamper " + tamper.toStdString());
        Device laptop(QStringLiteral("laptop-") + tamper, m_server.baseUrl(), m_olga, ws);
        QVERIFY(laptop.enable());
        laptop.write(QStringLiteral("Acme/a.md"), "alpha");
        laptop.write(QStringLiteral("Acme/b.md"), "bravo");
        QVERIFY(laptop.sync());

        const QString scopeFolder = blobFolder("workspace:" + ws);
        const QString a = scopeFolder + u'/' + cloud::sync::SyncCrypto::fileId(QStringLiteral("a.md"));
        const QString b = scopeFolder + u'/' + cloud::sync::SyncCrypto::fileId(QStringLiteral("b.md"));
        const QString manifest = scopeFolder + QStringLiteral("/manifest");
        if (tamper == "flip" || tamper == "flip-manifest")
            rewrite(
                tamper == "flip" ? a : manifest, [](QByteArray &bytes) { bytes[20] = char(bytes[20] ^ 4); });
        else if (tamper == "truncate")
            rewrite(a, [](QByteArray &bytes) { bytes.chop(5); });
        else if (tamper == "swap")
            rewrite(a, [&](QByteArray &bytes) { bytes = readAll(b); });
        else if (tamper == "foreign-manifest") {
            const std::string other = teamWorkspace("Elsewhere " + tamper.toStdString());
            Device elsewhere(QStringLiteral("elsewhere"), m_server.baseUrl(), m_olga, other);
            QVERIFY(elsewhere.enable());
            elsewhere.write(QStringLiteral("Acme/a.md"), "theirs");
            QVERIFY(elsewhere.sync());
            rewrite(manifest,
                [&](QByteArray &bytes) { bytes = readAll(blobFolder("workspace:" + other) + "/manifest"); });
        }

        // A second device of the same user, with a copy of its own that differs.
        Device desktop(QStringLiteral("desktop-") + tamper, m_server.baseUrl(), m_olga, ws);
        desktop.write(QStringLiteral("Acme/b.md"), "bravo, edited here");
        desktop.write(QStringLiteral("Acme/c.md"), "charlie");
        const auto before = desktop.snapshot();
        QVERIFY(desktop.unlock(tamper == "passphrase" ? QStringLiteral("not the passphrase") : passphrase));
        QVERIFY(!desktop.sync());
        QCOMPARE(desktop.state.status().phase, QStringLiteral("error"));
        QVERIFY(!desktop.state.status().message.isEmpty());
        QCOMPARE(desktop.snapshot(), before);
    }

    // A device remembers the manifest it last read or wrote, with the key it read it with:
    // unlocking again with a wrong passphrase still ends the next run in "error" with nothing
    // local changed, and the right one syncs what was written meanwhile.
    void wrongPassphraseAfterRelockIsCaught()
    {
        const std::string ws = teamWorkspace("Relock");
        Device laptop(QStringLiteral("laptop-relock"), m_server.baseUrl(), m_olga, ws);
        Device mads(QStringLiteral("mads-relock"), m_server.baseUrl(), m_mads, ws);
        QVERIFY(laptop.enable());
        QVERIFY(mads.unlock());
        laptop.write(QStringLiteral("Acme/a.md"), "alpha", 600);
        QVERIFY(laptop.sync());
        QVERIFY(laptop.sync()); // on the remembered manifest

        laptop.write(QStringLiteral("Acme/b.md"), "bravo");
        const auto before = laptop.snapshot();
        laptop.engine.lock();
        QVERIFY(laptop.unlock(QStringLiteral("not the passphrase")));
        QVERIFY(!laptop.sync());
        QCOMPARE(laptop.state.status().phase, QStringLiteral("error"));
        QCOMPARE(laptop.snapshot(), before);

        laptop.engine.lock();
        QVERIFY(laptop.unlock());
        QVERIFY(laptop.sync());
        QCOMPARE(laptop.state.status().uploadedCount, 1);
        QVERIFY(mads.sync());
        QCOMPARE(mads.read(QStringLiteral("Acme/b.md")), QByteArray("bravo"));
    }

private:
    // A workspace of Olga's with Mads as a member.
    std::string teamWorkspace(const std::string &name)
    {
        const std::string ws = m_api->createWorkspace(m_olga, name);
        const ApiReply invite = m_api->send("POST",
            QStringLiteral("/api/workspaces/%1/invites").arg(QString::fromStdString(ws)),
            Json { { "role", "member" } }, m_olga.accessToken);
        m_api->send(
            "POST", "/api/workspaces/join", Json { { "code", invite.json["code"] } }, m_mads.accessToken);
        return ws;
    }

    QString blobFolder(const std::string &scope) const
    {
        return m_server.dataDir() + QStringLiteral("/sync/")
            + QString::fromLatin1(
                QCryptographicHash::hash(QByteArray::fromStdString(scope), QCryptographicHash::Sha256)
                    .toHex());
    }

    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void rewrite(const QString &path, const std::function<void(QByteArray &)> &change)
    {
        QByteArray bytes = readAll(path);
        QVERIFY(!bytes.isEmpty());
        change(bytes);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    ServerProcess m_server;
    std::unique_ptr<ApiClient> m_api;
    ApiClient::Account m_olga, m_mads;
};

QTEST_GUILESS_MAIN(tst_SyncDevices)
#include "tst_SyncDevices.moc"
