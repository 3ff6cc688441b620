// Vault sync on a vault of 10,000 notes (about 20 MB) against a real tarnwick-server on
// loopback: the first sync to an empty server, a sync with nothing changed (whole run, and the
// scan and comparison alone, warm and with the notes evicted from the page cache), one changed
// note end to end, and the key derivation. Prints one line per figure with the load average.
// Usage: bench_sync [notes]   (figures in bench/sync/README.md)
#include "ApiClient.h"
#include "ServerProcess.h"
#include "cloud/BackendClient.h"
#include "cloud/SyncState.h"
#include "cloud/sync/SyncCrypto.h"
#include "cloud/sync/SyncEngine.h"
#include "cloud/sync/SyncPlan.h"
#include "cloud/sync/SyncRun.h"
#include "cloud/sync/VaultScan.h"
#include "host/FileService.h"
#include "model/records/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

using namespace tw;
using namespace tw::cloud::sync;

namespace {

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(u' ', 0, 2)
                                          : QString();
}

void report(const char *what, double ms)
{
    std::printf("%-58s %10.1f ms   (load %s)\n", what, ms, qPrintable(loadAverage()));
    std::fflush(stdout);
}

// About 2 KB of markdown with front matter, different for every note.
QByteArray noteText(int i)
{
    QByteArray text = "---\nid: doc-" + QByteArray::number(1700000000000LL + i) + "\ntitle: Note "
        + QByteArray::number(i) + "\n---\n# Note " + QByteArray::number(i) + "\n\n";
    while (text.size() < 2000)
        text += "Line " + QByteArray::number(text.size()) + " of note " + QByteArray::number(i)
            + ": plans, numbers and decisions.\n";
    return text;
}

// Drops the vault's files from the page cache (only these files: the machine is shared).
void evict(const QString &root)
{
    for (QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QByteArray path = QFile::encodeName(it.next());
        const int fd = ::open(path.constData(), O_RDONLY);
        if (fd >= 0) {
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    }
}

QFuture<std::optional<QString>> ready(const QString &token)
{
    QPromise<std::optional<QString>> promise;
    promise.start();
    promise.addResult(std::optional<QString>(token));
    promise.finish();
    return promise.future();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int notes = argc > 1 ? std::atoi(argv[1]) : 10000;

    // Tokens that outlive the longest run here: the bench has no identity client to refresh them.
    ServerProcess server({ QStringLiteral("--access-token-ttl"), QStringLiteral("86400") });
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "server: %s\n", qPrintable(error));
        return 1;
    }
    ApiClient api(server.baseUrl());
    const auto account = api.signUp(QStringLiteral("Bench"));
    const QString token = QString::fromLatin1(account.accessToken);
    const QString workspace = QString::fromStdString(api.createWorkspace(account, "Bench"));

    QTemporaryDir vault(QDir::homePath() + QStringLiteral("/tw-sync-bench-XXXXXX"));
    const QString root = vault.path() + QStringLiteral("/Bench");
    qint64 bytes = 0;
    for (int i = 0; i < notes; ++i) {
        const QString path = root + QStringLiteral("/Docs/%1/note-%2.md").arg(i / 500).arg(i);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        bytes += file.write(noteText(i));
    }
    std::printf("vault: %d notes, %.1f MB\n", notes, double(bytes) / 1e6);

    // Key derivation, median of 3 (it runs on a worker thread in the application).
    QList<double> derivations;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        SyncCrypto::deriveKey(
            QStringLiteral("bench passphrase"), QStringLiteral("00112233445566778899aabbccddeeff"));
        derivations.append(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(derivations.begin(), derivations.end());
    report("key derivation (PBKDF2-SHA-256, 210,000 iterations)", derivations.at(1));

    cloud::BackendClient backend(server.baseUrl());
    backend.setTokenProvider([token] { return ready(token); });
    host::FileService files;
    cloud::SyncState state;
    state.resetForWorkspace(workspace);
    model::Clock clock;
    SyncEngine engine(backend, files, state, clock,
        SyncEnvironment { [&] { return vault.path(); }, [&] { return workspace; },
            [] { return QStringLiteral("Bench"); }, [&] { return QString::fromStdString(account.userId); },
            [&] { return ready(token); }, {} });
    std::optional<QString> enabled;
    engine.enable(QStringLiteral("bench passphrase"), [&](const QString &e) { enabled = e; });
    QTest::qWaitFor([&] { return enabled.has_value(); }, 60000);
    if (!enabled || !enabled->isEmpty()) {
        std::fprintf(stderr, "enable failed\n");
        return 1;
    }

    const auto fullSync = [&](const char *what) {
        // A real event loop: QTest::qWaitFor sleeps 10 ms between its looks, which would be
        // charged to every asynchronous step of the run.
        std::optional<bool> ok;
        QEventLoop loop;
        QElapsedTimer timer;
        timer.start();
        engine.fullSync([&](bool done) {
            ok = done;
            loop.quit();
        });
        if (!ok)
            loop.exec();
        files.waitForIdle();
        report(what, double(timer.nsecsElapsed()) / 1e6);
        if (!ok || !*ok)
            std::fprintf(stderr, "  sync failed: %s\n", qPrintable(state.status().message));
    };
    const auto scanAndCompare = [&](const char *what) {
        SyncRunRequest request;
        request.scope = QStringLiteral("workspace");
        request.workspaceId = workspace;
        request.vaultPath = vault.path();
        QFile baseFile(SyncRun::syncedManifestPath(request));
        baseFile.open(QIODevice::ReadOnly);
        const SyncManifest base = SyncManifest::fromJson(baseFile.readAll()).value_or(SyncManifest {});
        QElapsedTimer timer;
        timer.start();
        const SyncManifest local = VaultScan::scan(root, base, clock.nowIso());
        const SyncPlan plan = SyncPlan::compare(local, base, base, QStringLiteral("bench"));
        report(what, double(timer.nsecsElapsed()) / 1e6);
        if (!plan.uploads.isEmpty() || !plan.downloads.isEmpty())
            std::fprintf(stderr, "  unexpected work: %lld up, %lld down\n", qlonglong(plan.uploads.size()),
                qlonglong(plan.downloads.size()));
    };

    // Locking and unlocking again drops what the engine remembers between runs (the manifests
    // and the scan's hashes), as a restart of the application does.
    const auto forget = [&] {
        engine.lock();
        std::optional<bool> unlocked;
        engine.unlock(QStringLiteral("bench passphrase"), [&](bool ok) { unlocked = ok; });
        QTest::qWaitFor([&] { return unlocked.has_value(); }, 60000);
        if (!unlocked || !*unlocked)
            std::fprintf(stderr, "  unlock failed\n");
    };

    fullSync("first sync to an empty server (both scopes)");
    scanAndCompare("nothing changed: scan and compare, warm");
    forget();
    fullSync("nothing changed: whole sync, warm, first after start");
    fullSync("nothing changed: whole sync, warm, after an earlier run");
    evict(vault.path());
    scanAndCompare("nothing changed: scan and compare, cold (evicted)");
    evict(vault.path());
    forget();
    fullSync("nothing changed: whole sync, cold, first after start");
    {
        const int changed = notes / 2;
        QFile file(root + QStringLiteral("/Docs/%1/note-%2.md").arg(changed / 500).arg(changed));
        file.open(QIODevice::Append);
        file.write("\nOne more line.\n");
    }
    fullSync("one changed note, end to end");

    // The manifest's JSON both ways, 10,000 entries (2.5 MB), median of 5.
    {
        SyncRunRequest request;
        request.scope = QStringLiteral("workspace");
        request.workspaceId = workspace;
        request.vaultPath = vault.path();
        QFile recordFile(SyncRun::syncedManifestPath(request));
        recordFile.open(QIODevice::ReadOnly);
        const QByteArray json = recordFile.readAll();
        const SyncManifest manifest = SyncManifest::fromJson(json).value_or(SyncManifest {});
        QList<double> parse, write;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer timer;
            timer.start();
            const auto parsed = SyncManifest::fromJson(json);
            parse.append(double(timer.nsecsElapsed()) / 1e6);
            timer.restart();
            const QByteArray written = manifest.toJson();
            write.append(double(timer.nsecsElapsed()) / 1e6);
            if (!parsed || written.size() != json.size())
                std::fprintf(stderr, "  manifest did not round-trip\n");
        }
        std::sort(parse.begin(), parse.end());
        std::sort(write.begin(), write.end());
        std::printf(
            "manifest: %lld entries, %.1f MB\n", qlonglong(manifest.files.size()), double(json.size()) / 1e6);
        report("manifest JSON parsed", parse.at(2));
        report("manifest JSON written", write.at(2));
    }
    return 0;
}
