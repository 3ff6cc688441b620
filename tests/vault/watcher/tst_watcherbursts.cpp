// The live watcher under bursts and bad input: thousands of files written by a script, a
// `git checkout` swapping the vault's files, and files that are not what they seem (not UTF-8,
// half written, folders named like files, links out of the vault, folders that cannot be read).

#include "WatcherFixture.h"

#include <QProcess>
#include <QtTest>

#include <unistd.h>

using namespace tw;
using namespace tw::test;
using Engine = host::FolderWatch::Engine;

namespace {

// Runs a program to its end; its output on failure.
QString run(const QString &program, const QStringList &arguments, const QString &folder = {})
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString::fromUtf8(process.readAllStandardError()) + QStringLiteral(" (failed)");
    return {};
}

QString git(const QString &folder, const QStringList &arguments)
{
    return run(QStringLiteral("git"),
        QStringList { "-c", "user.name=T", "-c", "user.email=t@example.com", "-c", "init.defaultBranch=main" }
            + arguments,
        folder);
}

} // namespace

class TestWatcherBursts : public QObject {
    Q_OBJECT

private slots:
    // A script writes 10,000 documents as fast as it can, then rewrites one of them.
    void tenThousandFilesFromAScript()
    {
        WatcherFixture f(Engine::Native);
        const QString docs = f.ws() + "/Docs/burst";
        const QString script = QStringLiteral(
            "import os, sys\n"
            "d = sys.argv[1]\n"
            "os.makedirs(d, exist_ok=True)\n"
            "for i in range(10000):\n"
            "    with open(os.path.join(d, 'note-%05d.md' % i), 'w') as f:\n"
            "        f.write('---\\ntitle: Note %d\\n---\\n\\nBody of note %d.\\n' % (i, i))\n");
        QCOMPARE(run("python3", { "-c", script, docs }), QString());
        QVERIFY(f.handled(0, 60000));
        QTRY_COMPARE_WITH_TIMEOUT(f.index("SELECT count(*) FROM docs WHERE file_path LIKE '%/burst/%'"),
            QStringList { "10000" }, 30000);
        QCOMPARE(f.index("SELECT count(*) FROM docs_fts WHERE file_path LIKE '%/burst/%'"),
            QStringList { "10000" });
        QCOMPARE(f.index("SELECT title FROM docs WHERE file_path LIKE '%note-09999.md'"),
            QStringList { "Note 9999" });
    }

    // Another branch of a vault kept in git: checking it out changes, adds and deletes files.
    void gitCheckoutOfAnotherBranch()
    {
        WatcherFixture f(Engine::Native);
        const QString ws = f.ws();
        QCOMPARE(git(ws, { "init", "-q" }), QString());
        QCOMPARE(git(ws, { "add", "-A" }), QString());
        QCOMPARE(git(ws, { "commit", "-qm", "base" }), QString());
        QCOMPARE(git(ws, { "checkout", "-qb", "other" }), QString());
        QVERIFY(editHeader(f.projectFile(), "status", "paused"));
        QVERIFY(editHeader(f.taskFile(2), "title", "Step two, reworded"));
        QVERIFY(QFile::remove(f.flowFile()));
        QVERIFY(writeFile(ws + "/Docs/from-git.md", QString("# From git\n")));
        QCOMPARE(git(ws, { "add", "-A" }), QString());
        QCOMPARE(git(ws, { "commit", "-qm", "other" }), QString());
        QCOMPARE(git(ws, { "checkout", "-q", "main" }), QString());
        QVERIFY(f.handled(0, 30000));
        // Back on main: everything as the application wrote it.
        QCOMPARE(f.stores->projects().findProject("proj-1")->status, model::ProjectStatus::Active);
        QVERIFY(f.stores->templates().findById("tmpl-1"));

        const int before = f.vaultChanges;
        QCOMPARE(git(ws, { "checkout", "-q", "other" }), QString());
        QVERIFY(f.handled(before, 30000));
        QTRY_VERIFY_WITH_TIMEOUT(f.watcher.isIdle() && !f.stores->templates().findById("tmpl-1"), 15000);
        QVERIFY(f.stores->pendingWrites().waitForIdle());
        QCOMPARE(f.stores->projects().findProject("proj-1")->status, model::ProjectStatus::Paused);
        QCOMPARE(f.stores->tasks().findById("task-100-2")->title, QString("Step two, reworded"));
        QCOMPARE(f.stores->tasks().tasks().size(), 2);
        QCOMPARE(f.index("SELECT count(*) FROM templates"), QStringList { "0" });
        QCOMPARE(f.index("SELECT title FROM docs WHERE file_path LIKE '%from-git.md'"),
            QStringList { "From git" });
    }

    void badInput_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("task file that is not UTF-8") << "not-utf8";
        QTest::newRow("project file read while half written") << "half-written";
        QTest::newRow("folders named like files") << "folder-named-md";
        QTest::newRow("document linked from outside the vault") << "link-out";
        QTest::newRow("project folder that cannot be read") << "no-permission";
    }
    void badInput()
    {
        QFETCH(QString, kind);
        if (kind == "no-permission" && ::geteuid() == 0)
            QSKIP("root reads every folder");
        WatcherFixture f(Engine::Native);
        const QStringList tasksBefore = f.index("SELECT id, title, status FROM tasks ORDER BY id");

        if (kind == "not-utf8") {
            QVERIFY(writeFile(
                f.taskFile(1), QByteArray("---\nid: task-100-1\ntype: task\ntitle: \xff\xfe\n---\n")));
        } else if (kind == "half-written") {
            // The header never closes: no header at all, so nothing to take from it.
            QVERIFY(writeFile(f.projectFile(), QString("---\nid: proj-1\ntype: project\nname: Laun")));
        } else if (kind == "folder-named-md") {
            QVERIFY(QDir().mkpath(f.ws() + "/Docs/archive.md"));
            QVERIFY(QDir().mkpath(f.ws() + "/Flows/old.md"));
            QVERIFY(QDir().mkpath(f.projectFolder() + "/tasks/task-100-1-step-1.md.d"));
        } else if (kind == "link-out") {
            const QString outside = QDir::homePath() + "/secret.md";
            QVERIFY(writeFile(outside, QString("# Secret\n\nPrivate words.\n")));
            QVERIFY(QFile::link(outside, f.ws() + "/Docs/secret.md"));
        } else if (kind == "no-permission") {
            QVERIFY(QFile::setPermissions(f.projectFolder(), QFileDevice::Permissions()));
            QVERIFY(writeFile(f.ws() + "/Projects/other/note.md", QString("x")));
        }
        QVERIFY(f.handled(0));
        QTest::qWait(1500); // past the removals' grace period
        QVERIFY(f.watcher.isIdle());

        // Nothing lost: the project, its run and tasks are as they were.
        QVERIFY(f.stores->projects().findProject("proj-1"));
        QCOMPARE(f.stores->projects().findProject("proj-1")->name, QString("Launch"));
        QCOMPARE(f.stores->tasks().tasks().size(), 2);
        QCOMPARE(f.index("SELECT id, title, status FROM tasks ORDER BY id"), tasksBefore);
        QCOMPARE(f.stores->templates().templates().size(), 1);
        // Nothing taken from outside the vault.
        QCOMPARE(
            f.index("SELECT count(*) FROM docs_fts WHERE docs_fts MATCH 'private'"), QStringList { "0" });
        if (kind == "no-permission")
            QVERIFY(QFile::setPermissions(
                f.projectFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
};

QTEST_GUILESS_MAIN(TestWatcherBursts)
#include "tst_watcherbursts.moc"
