// The recursive folder watch: a burst of changes arrives as one delivery, folders made after
// the start are watched too, and nothing arrives after stop(). Every case runs on each engine:
// inotify, Qt's watcher with the system's engine, and Qt's watcher forced to poll (what other
// systems and file systems without notifications get).
#include "host/FolderWatch.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace tw::host;

// Registers Engine with the meta-type system so it can serve as a column type in the global test
// data.
Q_DECLARE_METATYPE(tw::host::FolderWatch::Engine)

namespace {

// Debounce used for the inotify engine and for Qt's watcher on the system engine.
constexpr int nativeDebounceMs = 300;
// Longer than the polling engine's interval (one second), so one burst is not seen in two looks.
constexpr int pollingDebounceMs = 1500;
constexpr int waitMs = 10000; // how long a delivery may take on a busy machine

// A failing QVERIFY here returns only from this helper, not from the test case that called it. The
// file is flushed and closed when `file` goes out of scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Returns the paths of the first event of the given kind, and an empty list if there is none. This
// relies on a delivery holding at most one event per kind, which burstIsDeliveredOnce checks.
QStringList pathsOf(const QList<WatchEvent> &events, WatchEvent::Kind kind)
{
    for (const WatchEvent &event : events)
        if (event.kind == kind)
            return event.paths;
    return {};
}

// Concatenates the paths of every event whatever its kind, keeping duplicates. It is used where
// only the presence of a path matters.
QStringList allPaths(const QList<WatchEvent> &events)
{
    QStringList paths;
    for (const WatchEvent &event : events)
        paths += event.paths;
    return paths;
}

} // namespace

class TestFolderWatch : public QObject {
    Q_OBJECT

private:
    // Rebuilt by init() before every case, under the throw-away home folder.
    QString m_root;
    FolderWatch::Engine m_engine = FolderWatch::Engine::Native;
    // Chosen in init() from the engine, since the polling engine needs a window longer than its
    // interval.
    int m_debounceMs = nativeDebounceMs;

    // Absolute path of an entry below the watched root. The watcher reports absolute paths, so
    // expectations are built the same way.
    QString path(const QString &relative) const { return m_root + QLatin1Char('/') + relative; }
    // Engines that compare snapshots cannot see a file that comes and goes between two looks.
    bool seesShortLivedFiles() const { return m_engine == FolderWatch::Engine::Native; }

    // Starts `watch` on the root with this case's engine and waits until its watches are in place.
    void startWatch(FolderWatch &watch)
    {
        // The spy is attached before start(), so a ready signal emitted during start() itself is
        // still recorded.
        QSignalSpy ready(&watch, &FolderWatch::ready);
        watch.setEngine(m_engine);
        // Recursive watch of the root. The Status carries the error text shown when the start
        // fails.
        const Status started = watch.start({ m_root }, true, m_debounceMs);
        QVERIFY2(started.ok(), qPrintable(started.error()));
        QVERIFY(ready.wait(waitMs));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(
            QDir::homePath().contains(QLatin1String("tw-test-home")), "run through tools/with-temp-home.sh");
    }

    // Global data: every case below runs once per row, and the inotify row exists only on Linux.
    void initTestCase_data()
    {
        QTest::addColumn<FolderWatch::Engine>("engine");
#ifdef Q_OS_LINUX
        QTest::newRow("inotify") << FolderWatch::Engine::Native;
#endif
        QTest::newRow("system engine") << FolderWatch::Engine::System;
        QTest::newRow("polling") << FolderWatch::Engine::Polling;
    }

    void init()
    {
        QFETCH_GLOBAL(FolderWatch::Engine, engine);
        m_engine = engine;
        // With a one-second polling interval, a 300 ms window could split one burst across two
        // looks, so polling gets 1500 ms.
        m_debounceMs = engine == FolderWatch::Engine::Polling ? pollingDebounceMs : nativeDebounceMs;
        m_root = QDir::homePath() + QStringLiteral("/Documents/watched");
        // Clears whatever an earlier case or engine row left, so every case starts from the same
        // tree.
        QDir(m_root).removeRecursively();
        QVERIFY(QDir().mkpath(path(QStringLiteral("existing/deeper"))));
        writeFile(path(QStringLiteral("existing/old.md")), "old");
        writeFile(path(QStringLiteral("existing/gone.md")), "gone");
    }

    void burstIsDeliveredOnce()
    {
        FolderWatch watch;
        QSignalSpy changed(&watch, &FolderWatch::changed);
        startWatch(watch);

        // Files made, modified, created in a nested folder and removed, all without waiting, so
        // they fall into one debounce window.
        for (int i = 0; i < 5; ++i)
            writeFile(path(QStringLiteral("note-%1.md").arg(i)), "x");
        writeFile(path(QStringLiteral("existing/old.md")), "changed");
        writeFile(path(QStringLiteral("existing/deeper/deep.md")), "deep");
        // note-4.md was just created, so it exists for only a moment within the burst.
        QVERIFY(QFile::remove(path(QStringLiteral("note-4.md"))));
        QVERIFY(QFile::remove(path(QStringLiteral("existing/gone.md"))));

        QVERIFY(changed.wait(waitMs));
        // Give a wrongly split burst the chance to show up as a second delivery.
        QTest::qWait(m_debounceMs * 3);
        QCOMPARE(changed.size(), 1);

        // The first argument of the first recorded signal carries the whole delivery as a
        // QList<WatchEvent>.
        const auto events = changed.first().first().value<QList<WatchEvent>>();
        const QStringList created = pathsOf(events, WatchEvent::Kind::Create);
        for (int i = 0; i < 4; ++i)
            QVERIFY(created.contains(path(QStringLiteral("note-%1.md").arg(i))));
        QVERIFY(created.contains(path(QStringLiteral("existing/deeper/deep.md"))));
        QVERIFY(pathsOf(events, WatchEvent::Kind::Modify).contains(path(QStringLiteral("existing/old.md"))));
        const QStringList removed = pathsOf(events, WatchEvent::Kind::Remove);
        QVERIFY(removed.contains(path(QStringLiteral("existing/gone.md"))));
        // Only inotify reports a file that was created and removed between two looks. On that
        // engine note-4.md must be listed both as created and as removed.
        if (seesShortLivedFiles()) {
            // note-4.md lived for a moment only: seen made and removed.
            QVERIFY(created.contains(path(QStringLiteral("note-4.md"))));
            QCOMPARE(QSet<QString>(removed.begin(), removed.end()),
                (QSet<QString> {
                    path(QStringLiteral("note-4.md")), path(QStringLiteral("existing/gone.md")) }));
        } else {
            // Snapshot engines may or may not have caught note-4.md, so removed holds either
            // gone.md alone or gone.md and note-4.md, and nothing else.
            QCOMPARE(removed.size(), removed.contains(path(QStringLiteral("note-4.md"))) ? 2 : 1);
        }
        // One event per kind, each path listed once.
        QSet<WatchEvent::Kind> kinds;
        // A kind seen twice fails the check, and so does a duplicate path within one event, since
        // its set would be smaller than its list.
        for (const WatchEvent &event : events) {
            QVERIFY(!kinds.contains(event.kind));
            kinds.insert(event.kind);
            QCOMPARE(QSet<QString>(event.paths.begin(), event.paths.end()).size(), event.paths.size());
        }
    }

    void foldersCreatedLaterAreWatched()
    {
        FolderWatch watch;
        QSignalSpy changed(&watch, &FolderWatch::changed);
        startWatch(watch);

        // The new folder itself must be reported as created before the watcher is expected to see
        // files inside it.
        QVERIFY(QDir().mkpath(path(QStringLiteral("later"))));
        QVERIFY(changed.wait(waitMs));
        // takeFirst() drops this delivery, so the next wait() only counts a new one.
        QVERIFY(pathsOf(changed.takeFirst().first().value<QList<WatchEvent>>(), WatchEvent::Kind::Create)
                    .contains(path(QStringLiteral("later"))));

        writeFile(path(QStringLiteral("later/inside.md")), "inside");
        QVERIFY(changed.wait(waitMs));
        QVERIFY(allPaths(changed.takeFirst().first().value<QList<WatchEvent>>())
                    .contains(path(QStringLiteral("later/inside.md"))));

        // A nested tree made in one go: what lands before its watches exist is reported too.
        QVERIFY(QDir().mkpath(path(QStringLiteral("a/b/c"))));
        writeFile(path(QStringLiteral("a/b/c/quick.md")), "q");
        // The nested tree may be reported in one delivery or in several, so every delivery so far
        // is gathered and searched for quick.md.
        QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), waitMs);
        QStringList seen;
        for (const auto &delivery : std::as_const(changed))
            seen += allPaths(delivery.first().value<QList<WatchEvent>>());
        QVERIFY2(seen.contains(path(QStringLiteral("a/b/c/quick.md"))), qPrintable(seen.join(", ")));
        // Emptied so the following wait() sees only deliveries caused by after.md.
        changed.clear();

        // A write into the deepest new folder after things settle, proving a watch was added there
        // too.
        writeFile(path(QStringLiteral("a/b/c/after.md")), "a");
        QVERIFY(changed.wait(waitMs));
        QVERIFY(allPaths(changed.takeFirst().first().value<QList<WatchEvent>>())
                    .contains(path(QStringLiteral("a/b/c/after.md"))));
    }

    void movedFolderIsFollowed()
    {
        FolderWatch watch;
        QSignalSpy changed(&watch, &FolderWatch::changed);
        startWatch(watch);

        // A rename within the watched tree is expected as removal of the old path and creation of
        // the new one in the same delivery.
        QVERIFY(QDir().rename(path(QStringLiteral("existing")), path(QStringLiteral("renamed"))));
        QVERIFY(changed.wait(waitMs));
        const auto events = changed.takeFirst().first().value<QList<WatchEvent>>();
        QVERIFY(pathsOf(events, WatchEvent::Kind::Remove).contains(path(QStringLiteral("existing"))));
        QVERIFY(pathsOf(events, WatchEvent::Kind::Create).contains(path(QStringLiteral("renamed"))));

        // Writing two levels under the new name shows the watches moved with the folder rather
        // than staying on the old paths.
        writeFile(path(QStringLiteral("renamed/deeper/new.md")), "n");
        QVERIFY(changed.wait(waitMs));
        QVERIFY(allPaths(changed.takeFirst().first().value<QList<WatchEvent>>())
                    .contains(path(QStringLiteral("renamed/deeper/new.md"))));
    }

    void excludedFoldersAreLeftOut()
    {
        // keelhouse/ is excluded by name; here it already exists, with a subfolder, before the
        // watch starts.
        QVERIFY(QDir().mkpath(path(QStringLiteral("keelhouse/logs"))));
        FolderWatch watch;
        // Set before start(), so it applies to the tree the watch walks when it begins.
        watch.setExcludedFolderNames({ QStringLiteral("keelhouse") });
        QSignalSpy changed(&watch, &FolderWatch::changed);
        startWatch(watch);

        writeFile(path(QStringLiteral("keelhouse/index.sqlite")), "db");
        writeFile(path(QStringLiteral("keelhouse/logs/run.log")), "log");
        // A folder with the excluded name made after the start and deeper in the tree must be
        // skipped as well.
        QVERIFY(QDir().mkpath(path(QStringLiteral("existing/keelhouse"))));
        writeFile(path(QStringLiteral("existing/keelhouse/late.db")), "late");
        // The only change that should be reported: it makes sure a delivery arrives at all, so the
        // absence of keelhouse paths proves something.
        writeFile(path(QStringLiteral("existing/seen.md")), "seen");

        QVERIFY(changed.wait(waitMs));
        // Extra deliveries are given time to arrive, so a late one carrying an excluded path would
        // still be caught.
        QTest::qWait(m_debounceMs * 3);
        QStringList seen;
        for (const auto &delivery : std::as_const(changed))
            seen += allPaths(delivery.first().value<QList<WatchEvent>>());
        QVERIFY(seen.contains(path(QStringLiteral("existing/seen.md"))));
        // Any reported path containing the excluded name fails the case and is printed.
        for (const QString &p : std::as_const(seen))
            QVERIFY2(!p.contains(QLatin1String("keelhouse")), qPrintable(p));
    }

    void nothingArrivesAfterStop()
    {
        FolderWatch watch;
        QSignalSpy changed(&watch, &FolderWatch::changed);
        startWatch(watch);
        // Written after the watch is ready, so stop() runs while this change may still be waiting
        // out its debounce window.
        writeFile(path(QStringLiteral("pending.md")), "p"); // queued but not yet delivered
        // The change queued above and the write after stop must both stay undelivered, even after
        // three debounce windows.
        watch.stop();
        QVERIFY(!watch.isRunning());
        writeFile(path(QStringLiteral("after-stop.md")), "s");
        QTest::qWait(m_debounceMs * 3);
        QCOMPARE(changed.size(), 0);
    }

    // Each row here also runs once per engine row of the global data.
    void refusedPaths_data()
    {
        QTest::addColumn<QString>("watched");
        QTest::newRow("outside the scope") << QStringLiteral("/etc");
        QTest::newRow("missing") << QDir::homePath() + QStringLiteral("/Documents/not-there");
        QTest::newRow("relative") << QStringLiteral("Documents");
    }

    void refusedPaths()
    {
        QFETCH(QString, watched);
        FolderWatch watch;
        // start() must return an error Status and leave the watch stopped for a path outside the
        // scope, a missing folder, or a relative path.
        QVERIFY(!watch.start({ watched }).ok());
        QVERIFY(!watch.isRunning());
    }
};

QTEST_GUILESS_MAIN(TestFolderWatch)
#include "tst_folderwatch.moc"
