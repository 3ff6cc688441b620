// Vault names (slugs, task file names, typed dates), the folders made for a vault and a
// workspace, the welcome note, and the ignore rules of the watcher and the sync scanner.
#include "vault/VaultLayout.h"
#include "vault/WelcomeNote.h"

#include "model/records/Clock.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

using namespace tw;
using namespace tw::vault;

namespace {

// Blocks on the future and returns its result, so each case reads the outcome of a vault call in
// line.
template <typename T> T await(QFuture<T> future)
{
    future.waitForFinished();
    return future.result();
}

// Gives an empty array when the file cannot be opened, so a missing file compares unequal to any
// expected content.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly replaces any earlier content; a failed open is recorded as a failure of the current
// test.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Lists every file and folder below root, hidden ones included, as root-relative paths, sorted so
// comparisons do not depend on directory iteration order.
QStringList treeOf(const QString &root)
{
    QStringList entries;
    QDirIterator it(
        root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(QDir(root).relativeFilePath(it.next()));
    entries.sort();
    return entries;
}

// init pins the clock to this instant, so the welcome note's time stamps and the clock's today are
// fixed.
const QString pinnedIso = QStringLiteral("2026-04-27T09:30:00.000Z");

} // namespace

// Each case starts with the default vault folder removed and the clock pinned, so folder trees and
// note text are the same on every run.
class TestVaultLayout : public QObject {
    Q_OBJECT

private:
    host::FileService m_files;
    model::Clock m_clock;
    QString m_root;

private slots:
    // init deletes a folder under home recursively, so the suite refuses to run unless home is the
    // temporary one the script sets up.
    void initTestCase()
    {
        QVERIFY2(
            QDir::homePath().contains(QLatin1String("tw-test-home")), "run through tools/with-temp-home.sh");
    }

    void init()
    {
        m_root = QDir::homePath() + QStringLiteral("/Documents/Tarnwick");
        QDir(m_root).removeRecursively();
        // pin takes milliseconds since the epoch, parsed here from pinnedIso.
        m_clock.pin(QDateTime::fromString(pinnedIso, Qt::ISODateWithMs).toMSecsSinceEpoch());
    }

    // The rows trace one rule for both slugs: lowercase, every character outside ASCII letters and
    // digits acts as a separator, runs of separators join into one dash, and the ends are trimmed.
    // So "Café Déjà Vu" becomes "caf-d-j-vu", and a name with no ASCII letter or digit gives "".
    // Folder slugs are cut to 80 characters, task slugs to 50.
    void slugs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("task");
        const QString seventy
            = QStringLiteral("Write the quarterly reports for the board and send it to all investors");
        QTest::newRow("punctuation and dash") << "Q3 Launch — EMEA!"
                                              << "q3-launch-emea"
                                              << "q3-launch-emea";
        QTest::newRow("trailing dot") << "Acme Co."
                                      << "acme-co"
                                      << "acme-co";
        QTest::newRow("same slug as lower case") << "Launch!"
                                                 << "launch"
                                                 << "launch";
        QTest::newRow("accented letters separate") << "Café Déjà Vu"
                                                   << "caf-d-j-vu"
                                                   << "caf-d-j-vu";
        QTest::newRow("umlaut and digits") << "Zürich 2026"
                                           << "z-rich-2026"
                                           << "z-rich-2026";
        QTest::newRow("non-Latin only") << "東京オフィス"
                                        << ""
                                        << "";
        QTest::newRow("only punctuation") << "!!! ???"
                                          << ""
                                          << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("edges trimmed, runs joined") << "  --Hello__World--  "
                                                    << "hello-world"
                                                    << "hello-world";
        QTest::newRow("digits kept") << "2026 Plan v2"
                                     << "2026-plan-v2"
                                     << "2026-plan-v2";
        // The folder slug keeps all 70 characters; the task slug is cut at 50, which here falls
        // right after "send", so no dash is left at the end.
        QTest::newRow("70 characters")
            << seventy << "write-the-quarterly-reports-for-the-board-and-send-it-to-all-investors"
            << "write-the-quarterly-reports-for-the-board-and-send";
        // 100 uppercase letters become lowercase and are cut to 80 and 50.
        QTest::newRow("100 letters") << QString(100, QLatin1Char('A')) << QString(80, QLatin1Char('a'))
                                     << QString(50, QLatin1Char('a'));
        // The cut comes after trimming, so it may end on a separator.
        QTest::newRow("cut after a separator")
            << QString(79, QLatin1Char('b')) + QStringLiteral(" c")
            << QString(79, QLatin1Char('b')) + QLatin1Char('-') << QString(50, QLatin1Char('b'));
    }

    void slugs()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QFETCH(QString, task);
        QCOMPARE(folderSlug(name), folder);
        QCOMPARE(taskTitleSlug(name), task);
        // The length bounds are checked on every row, not only the long ones.
        QVERIFY(folderSlug(name).size() <= 80);
        QVERIFY(taskTitleSlug(name).size() <= 50);
    }

    // The file name is the task id, a dash, the 50-character title slug and ".md", so its length
    // is the 21-character prefix plus 50 plus 3.
    void taskFileNames()
    {
        const QString title
            = QStringLiteral("Write the quarterly reports for the board and send it to all investors");
        QCOMPARE(title.size(), 70);
        const QString name = taskFileName(QStringLiteral("task-1714210000000-2"), title);
        QCOMPARE(name,
            QStringLiteral("task-1714210000000-2-write-the-quarterly-reports-for-the-board-and-send.md"));
        QCOMPARE(name.size(), QStringLiteral("task-1714210000000-2-").size() + 50 + 3);
    }

    // Accepted forms are ISO dates with surrounding spaces and day-month-year or month-day-year
    // text with an optional weekday, comma and ordinal suffix in any case, with full or short
    // month names. Anything else, including empty or blank text, impossible days, slashes, unknown
    // months and words, gives the reference date.
    void datesFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("date");
        QTest::newRow("empty is today") << ""
                                        << "2026-04-27";
        QTest::newRow("blank is today") << "   "
                                        << "2026-04-27";
        QTest::newRow("iso date") << "2026-03-05"
                                  << "2026-03-05";
        QTest::newRow("iso date with spaces") << "  2025-12-31 "
                                              << "2025-12-31";
        QTest::newRow("briefing field form") << "Monday 27 April 2026"
                                             << "2026-04-27";
        QTest::newRow("day month year") << "3 March 2027"
                                        << "2027-03-03";
        QTest::newRow("weekday with comma, ordinal") << "Tuesday, 3rd February 2026"
                                                     << "2026-02-03";
        QTest::newRow("ordinal in capitals") << "mon 1ST march 2027"
                                             << "2027-03-01";
        QTest::newRow("short weekday and month") << "Thu 2nd Apr 2026"
                                                 << "2026-04-02";
        QTest::newRow("month first") << "April 27, 2026"
                                     << "2026-04-27";
        QTest::newRow("abbreviated month first") << "Sept 9 2025"
                                                 << "2025-09-09";
        QTest::newRow("eleventh and twenty-second") << "Friday 22nd May 2026"
                                                    << "2026-05-22";
        QTest::newRow("words") << "next week"
                               << "2026-04-27";
        QTest::newRow("impossible day") << "31 April 2026"
                                        << "2026-04-27";
        QTest::newRow("impossible iso date") << "2026-02-30"
                                             << "2026-04-27";
        QTest::newRow("slashes") << "13/04/2026"
                                 << "2026-04-27";
        QTest::newRow("unknown month") << "5 Smarch 2026"
                                       << "2026-04-27";
        QTest::newRow("weekday alone") << "Wednesday"
                                       << "2026-04-27";
    }

    void datesFromText()
    {
        QFETCH(QString, text);
        QFETCH(QString, date);
        // The reference date is passed in rather than taken from the clock, so the expected column
        // stays fixed.
        QCOMPARE(dateFromText(text, QDate(2026, 4, 27)), date);
    }

    // With the clock's date as reference, empty text must give the same text as the clock's
    // today().
    void emptyDateTextIsToday() { QCOMPARE(dateFromText(QString(), m_clock.todayDate()), m_clock.today()); }

    void defaultVaultPathIsInDocuments()
    {
        QCOMPARE(defaultVaultPath(), QDir::homePath() + QStringLiteral("/Documents/Tarnwick"));
    }

    // On a missing root the call makes exactly these eight folders and no files.
    void vaultFolders()
    {
        const host::Status made = await(ensureVaultFolders(m_files, m_root));
        QVERIFY2(made.ok(), qPrintable(made.error()));
        QCOMPARE(treeOf(m_root),
            (QStringList { "Personal", "Personal/Docs", "Personal/Projects", "Personal/Tasks", "keelhouse",
                "keelhouse/inbox", "keelhouse/logs", "keelhouse/outbox" }));
    }

    // The vault is partly made beforehand, with files in it; two calls in a row must keep those
    // files byte for byte and still add the missing Personal/Tasks.
    void existingVaultIsLeftAsItIs()
    {
        QVERIFY(QDir().mkpath(m_root + QStringLiteral("/keelhouse/logs")));
        QVERIFY(QDir().mkpath(m_root + QStringLiteral("/Personal/Docs")));
        writeBytes(m_root + QStringLiteral("/keelhouse/logs/old.log"), "log");
        writeBytes(m_root + QStringLiteral("/Personal/Docs/mine.md"), "mine");
        writeBytes(m_root + QStringLiteral("/keelhouse/index.sqlite"), "db");

        QVERIFY(await(ensureVaultFolders(m_files, m_root)).ok());
        QVERIFY(await(ensureVaultFolders(m_files, m_root)).ok());
        QCOMPARE(readBytes(m_root + QStringLiteral("/keelhouse/logs/old.log")), QByteArray("log"));
        QCOMPARE(readBytes(m_root + QStringLiteral("/Personal/Docs/mine.md")), QByteArray("mine"));
        QCOMPARE(readBytes(m_root + QStringLiteral("/keelhouse/index.sqlite")), QByteArray("db"));
        QVERIFY(QFileInfo(m_root + QStringLiteral("/Personal/Tasks")).isDir());
    }

    void folderFailures()
    {
        // A file where a folder belongs is reported and left alone.
        QVERIFY(QDir().mkpath(m_root));
        // A file named keelhouse takes the place of a folder the call needs.
        writeBytes(m_root + QStringLiteral("/keelhouse"), "not a folder");
        QVERIFY(!await(ensureVaultFolders(m_files, m_root)).ok());
        QCOMPARE(readBytes(m_root + QStringLiteral("/keelhouse")), QByteArray("not a folder"));

        // Outside the file scope nothing is made.
        QVERIFY(!await(ensureVaultFolders(m_files, QStringLiteral("/tarnwick-vault-test"))).ok());
        // The root-level path lies outside what m_files may touch, so the call fails and nothing
        // is created there.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tarnwick-vault-test")));
    }

    // Workspace folders go under the folder slug of the name, so "Acme Co." gives "acme-co", and
    // workspaceFolder returns the same path.
    void workspaceFolders()
    {
        QVERIFY(await(ensureVaultFolders(m_files, m_root)).ok());
        const host::Status made = await(ensureWorkspaceFolders(m_files, m_root, QStringLiteral("Acme Co.")));
        QVERIFY2(made.ok(), qPrintable(made.error()));
        QCOMPARE(treeOf(m_root + QStringLiteral("/acme-co")),
            (QStringList { "Business Context", "Docs", "Flows", "Projects", "Tasks", "Tasks/Completed",
                "Tasks/Failed" }));
        QCOMPARE(workspaceFolder(m_root, QStringLiteral("Acme Co.")), m_root + QStringLiteral("/acme-co"));
    }

    // Both names slug to "", so folder creation and the welcome note must fail without adding
    // anything to the tree.
    void workspaceWithoutSlugGetsNoFolders()
    {
        QVERIFY(await(ensureVaultFolders(m_files, m_root)).ok());
        const QStringList before = treeOf(m_root);
        QVERIFY(!await(ensureWorkspaceFolders(m_files, m_root, QStringLiteral("東京"))).ok());
        QVERIFY(!await(writeWelcomeNote(m_files, m_root, QStringLiteral("!!!"), m_clock.nowIso())).ok());
        QCOMPARE(treeOf(m_root), before);
    }

    // The note goes into the workspace's Docs folder, and both front-matter time stamps come from
    // the pinned clock.
    void welcomeNoteIsWrittenOnce()
    {
        QVERIFY(await(ensureWorkspaceFolders(m_files, m_root, QStringLiteral("Acme Co."))).ok());
        const QString note = m_root + QStringLiteral("/acme-co/Docs/welcome-to-tarnwick.md");
        QVERIFY(await(writeWelcomeNote(m_files, m_root, QStringLiteral("Acme Co."), m_clock.nowIso())).ok());
        const QByteArray expected
            = "---\n"
              "id: welcome\n"
              "type: note\n"
              "title: Welcome to Tarnwick\n"
              "tags: [welcome]\n"
              "createdAt: 2026-04-27T09:30:00.000Z\n"
              "updatedAt: 2026-04-27T09:30:00.000Z\n"
              "---\n"
              "\n"
              "Your vault is set up and ready to use.\n"
              "\n"
              "## What is the vault?\n"
              "\n"
              "The vault is a folder on your computer where Tarnwick stores everything:\n"
              "- **Business Context** \u2014 files your agents use to understand your business\n"
              "- **Docs** \u2014 your working docs and notes\n"
              "- **Tasks** \u2014 completed and failed agent task results\n"
              "- **Templates** \u2014 reusable task templates\n"
              "\n"
              "## Getting started\n"
              "\n"
              "1. Add a note in **Business Context** describing your company, brand, or product\n"
              "2. Dispatch your first task from the **Tasks** page\n"
              "\n"
              "Agent results arrive as markdown files here in the vault, so you can open them "
              "in any editor.\n";
        QCOMPARE(readBytes(note), expected);

        // The user's edits survive a second call, even from a later start.
        writeBytes(note, "edited by the user");
        // Moving the clock on one day (86,400,000 ms) means a rewrite would carry new time stamps,
        // so unchanged bytes show the note is not written again.
        m_clock.pin(m_clock.nowMs() + 86400000);
        QVERIFY(await(writeWelcomeNote(m_files, m_root, QStringLiteral("Acme Co."), m_clock.nowIso())).ok());
        QCOMPARE(readBytes(note), QByteArray("edited by the user"));
    }

    // No folders exist beforehand, so writing the note must create "solo/Docs" itself.
    void welcomeNoteMakesMissingDocsFolder()
    {
        QVERIFY(await(writeWelcomeNote(m_files, m_root, QStringLiteral("Solo"), m_clock.nowIso())).ok());
        QVERIFY(readBytes(m_root + QStringLiteral("/solo/Docs/welcome-to-tarnwick.md"))
                    .startsWith("---\nid: welcome\n"));
    }

    // A path is ignored only when a keelhouse segment has something below it, with either slash;
    // the folder alone and names merely containing "keelhouse" are not.
    void watcherIgnoreRule_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("ignored");
        QTest::newRow("index database") << "/v/keelhouse/index.sqlite" << true;
        QTest::newRow("deep in keelhouse") << "/v/keelhouse/logs/a.log" << true;
        QTest::newRow("backslashes") << "C:\\v\\keelhouse\\index.sqlite" << true;
        QTest::newRow("workspace doc") << "/v/acme/Docs/a.md" << false;
        QTest::newRow("keelhouse as a name part") << "/v/acme/Docs/keelhouse-notes.md" << false;
        QTest::newRow("the folder itself") << "/v/keelhouse" << false;
    }

    void watcherIgnoreRule()
    {
        QFETCH(QString, path);
        QFETCH(bool, ignored);
        QCOMPARE(watcherIgnores(path), ignored);
    }

    // These take entry names, not paths: keelhouse and any dot-name are skipped; only names ending
    // in lowercase ".md" are taken, so "README.MD", an image and a plain folder are neither
    // skipped nor taken.
    void syncScannerRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("skipped");
        QTest::addColumn<bool>("taken");
        QTest::newRow("note") << "plan.md" << false << true;
        QTest::newRow("keelhouse") << "keelhouse" << true << false;
        QTest::newRow("hidden folder") << ".git" << true << false;
        QTest::newRow("hidden note") << ".draft.md" << true << false;
        QTest::newRow("other file") << "image.png" << false << false;
        QTest::newRow("markdown in capitals") << "README.MD" << false << false;
        QTest::newRow("folder") << "Docs" << false << false;
    }

    void syncScannerRules()
    {
        QFETCH(QString, name);
        QFETCH(bool, skipped);
        QFETCH(bool, taken);
        QCOMPARE(syncScannerSkips(name), skipped);
        QCOMPARE(syncScannerTakesFile(name), taken);
    }
};

QTEST_GUILESS_MAIN(TestVaultLayout)
#include "tst_vaultlayout.moc"
