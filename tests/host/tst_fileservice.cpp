// The asynchronous file service: results come back on the UI thread, in the order started.
#include "host/FileService.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>

#include <stdexcept>

using namespace tw::host;

// Every case builds its own FileService, so no queued work carries over from one case to the next.
class TestFileService : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The cases create and delete folders under Documents, so they refuse to run against a
        // real home folder.
        QVERIFY2(
            QDir::homePath().contains(QLatin1String("tw-test-home")), "run through tools/with-temp-home.sh");
    }

    void resultsArriveOnTheUiThreadInOrder()
    {
        FileService service;
        const QString folder = QDir::homePath() + QStringLiteral("/Documents/service");
        const QString note = folder + QStringLiteral("/note.md");
        QStringList seen;
        QList<QThread *> threads;

        // This is started before the folder exists, so a successful answer of false is expected.
        // The thread it ran on is recorded for the check at the end.
        service.exists(note).then(this, [&](Result<bool> r) {
            threads.append(QThread::currentThread());
            seen.append(r.ok() && !r.value() ? "missing" : "?");
        });
        // The file does not exist yet, so this read is expected to fail. Because it still lands
        // second in `seen`, results are delivered in the order the calls were made, not the order
        // they finish.
        service.readTextFile(note).then(
            this, [&](Result<QString> r) { seen.append(r.ok() ? "read" : "read failed"); });
        service.createFolder(folder, true).then(this, [&](Status s) {
            seen.append(s.ok() ? "folder" : s.error());
        });
        // Many writes of one file: the last one started is what stays on disk.
        for (int i = 1; i <= 20; ++i)
            service.writeTextFile(note, QStringLiteral("version %1").arg(i));
        // This read is queued behind all twenty writes, so it can only see "version 20" if the
        // writes ran in the order they were started.
        service.readTextFile(note).then(this, [&](Result<QString> r) {
            threads.append(QThread::currentThread());
            seen.append(r.ok() ? r.value() : r.error());
        });
        // Exactly one entry is expected: the twenty writes replaced note.md and left no other file
        // beside it.
        service.listFolder(folder).then(this, [&](Result<QList<files::DirEntry>> r) {
            seen.append(r.ok() && r.value().size() == 1 ? r.value().first().name : "list failed");
        });
        // Recursive removal of the folder, queued last; the folder holds note.md at this point.
        service.remove(folder, true).then(this, [&](Status s) {
            seen.append(s.ok() ? "removed" : s.error());
        });

        // Waits up to ten seconds for all six continuations, then checks their exact order. The
        // four writes have no continuation, so they add nothing to `seen`.
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 6, 10000);
        QCOMPARE(
            seen, (QStringList { "missing", "read failed", "folder", "version 20", "note.md", "removed" }));
        // Each continuation was given `this` as its context, so it must run on the thread that
        // owns the test object and not on a worker.
        for (QThread *thread : threads)
            QCOMPARE(thread, QThread::currentThread());
        QVERIFY(!QFile::exists(folder));
    }

    void closingFinishesEveryQueuedOperation()
    {
        const QString folder = QDir::homePath() + QStringLiteral("/Documents/burst");
        QVERIFY(QDir().mkpath(folder));
        {
            FileService service;
            // 1500 writes are queued and the service is destroyed at the closing brace. The count
            // below holds only if destruction waits for every queued write rather than dropping
            // the unfinished ones.
            for (int i = 0; i < 1500; ++i) // more than one group
                service.writeTextFile(folder + QStringLiteral("/t%1.md").arg(i), QString::number(i));
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1500);
    }

    void aThrowingJobFailsOnlyItsOwnFuture()
    {
        FileService service;
        // A job that throws instead of returning a Status. The exists() call queued after it must
        // still succeed.
        auto thrown = service.run([]() -> Status { throw std::runtime_error("broken job"); });
        auto after = service.exists(QDir::homePath());
        // Blocks until the queue is empty, so both futures have finished before they are
        // inspected.
        service.waitForIdle();
        QVERIFY(after.result().ok());
        bool caught = false;
        try {
            // QFuture rethrows an exception stored in it when it is waited on, so the job's own
            // exception should surface here.
            thrown.waitForFinished();
        } catch (const std::runtime_error &) {
            caught = true;
        }
        QVERIFY(caught);
    }

    void refusedPathsReportAnError()
    {
        FileService service;
        QString error;
        // /etc lies outside the allowed scope. The continuation writes a marker into `error` even
        // on success, so the wait below ends in both cases.
        service.writeTextFile(QStringLiteral("/etc/tarnwick-test"), QStringLiteral("x"))
            .then(this, [&](Status s) { error = s.ok() ? QStringLiteral("accepted") : s.error(); });
        QTRY_VERIFY_WITH_TIMEOUT(!error.isEmpty(), 10000);
        // The refusal's message is expected to say the path is outside the scope, and nothing may
        // have been written to disk.
        QVERIFY(error.contains(QLatin1String("outside")));
        QVERIFY(!QFile::exists(QStringLiteral("/etc/tarnwick-test")));
    }
};

QTEST_GUILESS_MAIN(TestFileService)
#include "tst_fileservice.moc"
