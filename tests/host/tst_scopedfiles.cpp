// The scoped file operations: what they do inside the home and Documents folders, and that
// every way out (an outside path, "..", a symbolic link) is refused without touching the disk.
#include "host/ScopedFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tw::host;

namespace {

// A file that cannot be opened reads as empty bytes, so a missing file and an empty one compare
// the same.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failing QVERIFY returns only from this helper, not from the case that called it.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Everything below `root`, without following links: a link shows as its target text, a file
// as its content, a folder as "<dir>".
QMap<QString, QByteArray> snapshot(const QString &root)
{
    // Keys are paths relative to `root`, so two snapshots of the same tree compare equal. Without
    // the FollowSymlinks flag the iterator does not descend through links.
    QMap<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString key = QDir(root).relativeFilePath(path);
        // Links are checked first because QFileInfo::isDir follows a link. A link to a folder
        // would otherwise show as "<dir>", and a change to where it points would go unseen.
        if (info.isSymLink())
            entries[key] = "-> " + info.symLinkTarget().toUtf8();
        else if (info.isDir())
            entries[key] = "<dir>";
        else
            entries[key] = readBytes(path);
    }
    return entries;
}

} // namespace

class TestScopedFiles : public QObject {
    Q_OBJECT

private:
    QString m_home;
    QTemporaryDir m_outside; // a folder outside the scope (under the system temp folder)

    // Builds a path under the home folder. Every case works in that throw-away tree.
    QString home(const QString &relative) const { return m_home + QLatin1Char('/') + relative; }
    QString outside(const QString &relative) const { return m_outside.filePath(relative); }

private slots:
    void initTestCase()
    {
        m_home = QDir::homePath();
        // These tests create and remove files in the home folder: only ever a throw-away one.
        QVERIFY2(m_home.contains(QLatin1String("tw-test-home")), "run through tools/with-temp-home.sh");
        QVERIFY(m_outside.isValid());
        // The outside folder must not be below the home folder, or a path that escapes the scope
        // would still land inside it.
        QVERIFY(!m_outside.path().startsWith(m_home + QLatin1Char('/')));
    }

    void init()
    {
        // A fresh tree for every case: inside, a file and folder; outside, a file and folder;
        // links from inside to outside of several kinds.
        for (const QString &entry :
            QDir(m_home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            QFileInfo info(home(entry));
            // Links are removed with QFile::remove, never with removeRecursively. Clearing the
            // tree therefore never walks through linkout into the outside folder.
            if (info.isDir() && !info.isSymLink())
                QDir(info.filePath()).removeRecursively();
            else
                QFile::remove(info.filePath());
        }
        for (const QString &entry :
            QDir(m_outside.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            QFileInfo info(outside(entry));
            if (info.isDir() && !info.isSymLink())
                QDir(info.filePath()).removeRecursively();
            else
                QFile::remove(info.filePath());
        }
        // The fixed starting tree: home holds inside.txt and Documents/inner; the outside folder
        // holds secret.txt and folder/deep.txt.
        QVERIFY(QDir().mkpath(home(QStringLiteral("Documents/inner"))));
        writeBytes(home(QStringLiteral("inside.txt")), "inside");
        QVERIFY(QDir().mkpath(outside(QStringLiteral("folder"))));
        writeBytes(outside(QStringLiteral("secret.txt")), "secret");
        writeBytes(outside(QStringLiteral("folder/deep.txt")), "deep");
        // linkout points at the whole outside folder, filelink at an outside file, and dangling at
        // an outside file that does not exist.
        QVERIFY(QFile::link(m_outside.path(), home(QStringLiteral("linkout"))));
        QVERIFY(QFile::link(outside(QStringLiteral("secret.txt")), home(QStringLiteral("filelink"))));
        QVERIFY(QFile::link(outside(QStringLiteral("ghost.txt")), home(QStringLiteral("dangling"))));
        // A relative link, resolved from Documents: ../linkout/folder leads through linkout into
        // the outside folder.
        QVERIFY(QFile::link(
            QStringLiteral("../linkout/folder"), home(QStringLiteral("Documents/relative-link"))));
        // A link to a link: chain reaches the outside folder only through linkout.
        QVERIFY(QFile::link(home(QStringLiteral("linkout")), home(QStringLiteral("chain"))));
    }

    void refusedOperations_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path"); // "~" is the home folder, "@" the outside folder
        QTest::addColumn<QString>("second"); // the rename target

        QTest::newRow("write outside") << "write"
                                       << "@/new.txt"
                                       << "";
        QTest::newRow("overwrite outside") << "write"
                                           << "@/secret.txt"
                                           << "";
        QTest::newRow("write through ..") << "write"
                                          << "~/../" + m_outside.path().section('/', -1) + "/new.txt"
                                          << "";
        // The folder "missing" does not exist, yet the path still resolves by its text to the
        // parent of the home folder, outside the scope.
        QTest::newRow("write .. after missing folder") << "write"
                                                       << "~/missing/../../new.txt"
                                                       << "";
        QTest::newRow("write through folder link") << "write"
                                                   << "~/linkout/new.txt"
                                                   << "";
        QTest::newRow("write through file link") << "write"
                                                 << "~/filelink"
                                                 << "";
        QTest::newRow("write through dangling link") << "write"
                                                     << "~/dangling"
                                                     << "";
        QTest::newRow("write through link chain") << "write"
                                                  << "~/chain/folder/deep.txt"
                                                  << "";
        QTest::newRow("write through relative link") << "write"
                                                     << "~/Documents/relative-link/deep.txt"
                                                     << "";
        // The physical parent of linkout/folder is the outside folder, while the text alone would
        // give ~/linkout. Both readings must be refused.
        QTest::newRow("write link then ..") << "write"
                                            << "~/linkout/folder/../new.txt"
                                            << "";
        QTest::newRow("create folder through link") << "mkdir"
                                                    << "~/linkout/made"
                                                    << "";
        QTest::newRow("create folder outside") << "mkdir"
                                               << "@/made/deeper"
                                               << "";
        QTest::newRow("remove outside file") << "remove"
                                             << "@/secret.txt"
                                             << "";
        QTest::newRow("remove through link") << "remove"
                                             << "~/linkout/folder"
                                             << "";
        QTest::newRow("remove through ..") << "remove"
                                           << "~/../" + m_outside.path().section('/', -1) << "";
        // The scope root itself may not be removed.
        QTest::newRow("remove the home folder") << "remove"
                                                << "~"
                                                << "";
        // This text resolves to the home folder, so it is the case above reached through "..".
        QTest::newRow("remove home via ..") << "remove"
                                            << "~/Documents/.."
                                            << "";
        QTest::newRow("rename out of scope") << "rename"
                                             << "~/inside.txt"
                                             << "@/moved.txt";
        QTest::newRow("rename out through link") << "rename"
                                                 << "~/inside.txt"
                                                 << "~/linkout/moved.txt";
        // A rename is refused when its source is outside, even though the target is inside.
        QTest::newRow("rename into scope") << "rename"
                                           << "@/secret.txt"
                                           << "~/taken.txt";
        QTest::newRow("read outside") << "read"
                                      << "@/secret.txt"
                                      << "";
        QTest::newRow("read through file link") << "read"
                                                << "~/filelink"
                                                << "";
        QTest::newRow("list through link") << "list"
                                           << "~/linkout"
                                           << "";
        // For a path outside the scope, exists() reports an error rather than a plain false.
        QTest::newRow("exists outside") << "exists"
                                        << "@/secret.txt"
                                        << "";
        // A relative path has no place in the scope and is refused.
        QTest::newRow("relative path") << "write"
                                       << "relative.txt"
                                       << "";
        QTest::newRow("root folder") << "list"
                                     << "/"
                                     << "";
    }

    void refusedOperations()
    {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(QString, second);
        // Only the first character is replaced, so "~/x" becomes the home path followed by "/x".
        auto expand = [this](QString p) {
            if (p.startsWith(QLatin1Char('~')))
                p.replace(0, 1, m_home);
            else if (p.startsWith(QLatin1Char('@')))
                p.replace(0, 1, m_outside.path());
            return p;
        };
        path = expand(path);
        second = expand(second);

        // The whole of both trees is recorded before the call. An operation that reports an error
        // but still changed something fails the comparisons at the end.
        const auto homeBefore = snapshot(m_home);
        const auto outsideBefore = snapshot(m_outside.path());

        QString error;
        // An operation name with no branch leaves `error` empty, so a misspelt row fails the check
        // below rather than passing silently.
        if (operation == QLatin1String("write"))
            error = files::writeTextFile(path, QStringLiteral("changed")).error();
        else if (operation == QLatin1String("mkdir"))
            error = files::createFolder(path, true).error();
        else if (operation == QLatin1String("remove"))
            error = files::remove(path, true).error();
        else if (operation == QLatin1String("rename"))
            error = files::rename(path, second).error();
        else if (operation == QLatin1String("read"))
            error = files::readTextFile(path).error();
        else if (operation == QLatin1String("list"))
            error = files::listFolder(path).error();
        else if (operation == QLatin1String("exists"))
            error = files::exists(path).error();
        QVERIFY2(!error.isEmpty(), qPrintable(operation + QLatin1Char(' ') + path));

        QCOMPARE(snapshot(m_home), homeBefore);
        QCOMPARE(snapshot(m_outside.path()), outsideBefore);
    }

    void missingPaths()
    {
        // A missing path inside the scope is not a refusal: exists() succeeds and answers false.
        const QString missing = home(QStringLiteral("Documents/nothing-here.md"));
        const Result<bool> found = files::exists(missing);
        QVERIFY(found.ok());
        QCOMPARE(found.value(), false);
        QVERIFY(files::exists(home(QStringLiteral("inside.txt"))).value());
        QVERIFY(files::exists(home(QStringLiteral("Documents"))).value());

        const Result<QString> read = files::readTextFile(missing);
        QVERIFY(!read.ok());
        // The error text of a failed read carries the system's message for a missing file.
        QVERIFY(read.error().contains(QLatin1String("No such file")));
        QVERIFY(!files::listFolder(home(QStringLiteral("no-folder"))).ok());
        QVERIFY(!files::remove(missing, false).ok());
        // Renaming a missing file fails, and the check below shows it leaves no target behind.
        QVERIFY(!files::rename(missing, home(QStringLiteral("other.md"))).ok());
        QVERIFY(!QFileInfo::exists(home(QStringLiteral("other.md"))));
    }

    void writeAndRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "hello";
        QTest::newRow("empty") << "";
        // Characters of several byte lengths in UTF-8, including a four-byte one, plus newlines.
        QTest::newRow("non-Latin and emoji") << QStringLiteral("Zürich — 東京 🚀\nline two\n");
    }

    void writeAndRead()
    {
        QFETCH(QString, text);
        const QString path = home(QStringLiteral("Documents/inner/note.md"));
        // Longer content is written first, so the exact byte comparison below fails if the second
        // write does not replace all of it.
        QVERIFY(files::writeTextFile(path, QStringLiteral("old content that is longer")).ok());
        QVERIFY(files::writeTextFile(path, text).ok());
        // The file on disk must hold exactly the UTF-8 bytes of the text.
        QCOMPARE(readBytes(path), text.toUtf8());
        const Result<QString> read = files::readTextFile(path);
        QVERIFY(read.ok());
        QCOMPARE(read.value(), text);
        // No temporary file is left beside it.
        QCOMPARE(QDir(home(QStringLiteral("Documents/inner"))).entryList(QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("note.md") });
    }

    void readingManyFilesOfOneFolder()
    {
        // The home folder holds inside.txt, links out of the scope (filelink, dangling) and
        // folders; the batch read must answer each name as readTextFile does.
        writeBytes(home(QStringLiteral("latin1.txt")), "caf\xe9");
        // A link from one inside file to another, which should read like its target.
        QVERIFY(QFile::link(home(QStringLiteral("inside.txt")), home(QStringLiteral("innerlink"))));
        // The names cover a plain file, links inside and out, a dangling link, a folder, a missing
        // file, bytes that are not UTF-8, and ".." climbing out of the folder.
        const QStringList names { "inside.txt", "innerlink", "filelink", "dangling", "Documents",
            "missing.md", "latin1.txt", "../inside.txt" };
        const QList<Result<QString>> texts = files::readTextFilesIn(m_home, names);
        // One result per name, in the order the names were given.
        QCOMPARE(texts.size(), names.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            // readTextFile of the same full path is the reference: success and value, or failure
            // and message, must match exactly.
            const Result<QString> one = files::readTextFile(home(names.at(i)));
            QCOMPARE(texts.at(i).ok(), one.ok());
            QCOMPARE(texts.at(i).ok() ? texts.at(i).value() : texts.at(i).error(),
                one.ok() ? one.value() : one.error());
        }
        QCOMPARE(texts.at(0).value(), QStringLiteral("inside"));
        QCOMPARE(texts.at(1).value(), QStringLiteral("inside"));
        QVERIFY(!texts.at(2).ok()); // outside the scope through a link
        // A folder outside the scope yields only refusals.
        const QList<Result<QString>> refused = files::readTextFilesIn(m_outside.path(), { "secret.txt" });
        QVERIFY(!refused.first().ok());
    }

    void replacingKeepsTheFileMode()
    {
        const QString path = home(QStringLiteral("Documents/private.md"));
        QVERIFY(files::writeTextFile(path, QStringLiteral("first")).ok());
        // The mode is narrowed to owner read and write before the file is replaced.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(files::writeTextFile(path, QStringLiteral("second")).ok());
        // The User bits appear as well because QFile::permissions reports them for the user
        // running the test, who owns the file. Any other bit would show the replacement changed
        // the mode.
        QCOMPARE(QFile::permissions(path),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                | QFileDevice::WriteUser);
    }

    void batchedWritesLandAndCommitOnce()
    {
        const QString folder = home(QStringLiteral("Documents/batch"));
        QVERIFY(files::createFolder(folder, true).ok());
        {
            // While this batch is alive the writes below are counted by it; the commit afterwards
            // resets the count.
            files::FlushBatch batch;
            for (int i = 0; i < 50; ++i)
                QVERIFY(
                    files::writeTextFile(folder + QStringLiteral("/t%1.md").arg(i), QString::number(i)).ok());
            // Written files are in place before the flush: later operations of the group see them.
            QCOMPARE(readBytes(folder + QStringLiteral("/t49.md")), QByteArray("49"));
            QCOMPARE(batch.writes(), 50);
            QVERIFY(batch.commit().ok());
            // A successful commit resets the count to zero.
            QCOMPARE(batch.writes(), 0);
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 50);
        // After the batch leaves scope, no batch is reported as current.
        QVERIFY(files::FlushBatch::current() == nullptr);
    }

    void writeNeedsParentAndRefusesFolders()
    {
        // The missing parent is not created on the way; the write fails and leaves nothing behind.
        QVERIFY(!files::writeTextFile(home(QStringLiteral("no-parent/note.md")), QStringLiteral("x")).ok());
        QVERIFY(!QFileInfo::exists(home(QStringLiteral("no-parent"))));
        // Writing to a path that is a folder fails, and the check below shows the folder stays a
        // folder.
        QVERIFY(!files::writeTextFile(home(QStringLiteral("Documents")), QStringLiteral("x")).ok());
        QVERIFY(QFileInfo(home(QStringLiteral("Documents"))).isDir());
    }

    void readRefusesBytesThatAreNotUtf8()
    {
        const QString path = home(QStringLiteral("latin1.txt"));
        writeBytes(path, "caf\xe9");
        const Result<QString> read = files::readTextFile(path);
        QVERIFY(!read.ok());
        // The refused read leaves the file's bytes as they were.
        QCOMPARE(readBytes(path), QByteArray("caf\xe9"));
    }

    void createFolders()
    {
        const QString nested = home(QStringLiteral("a/b/c"));
        // Without the flag, a folder whose parents are missing is refused and nothing is made.
        // With the flag, every missing level is created.
        QVERIFY(!files::createFolder(nested, false).ok());
        QVERIFY(!QFileInfo::exists(home(QStringLiteral("a"))));
        QVERIFY(files::createFolder(nested, true).ok());
        QVERIFY(QFileInfo(nested).isDir());
        QVERIFY(files::createFolder(nested, true).ok()); // already there: fine with the flag
        // Without the flag, a folder that already exists is refused.
        QVERIFY(!files::createFolder(nested, false).ok());
        // A folder below a regular file cannot be made, and the file keeps its content.
        QVERIFY(!files::createFolder(home(QStringLiteral("inside.txt/sub")), true).ok());
        QCOMPARE(readBytes(home(QStringLiteral("inside.txt"))), QByteArray("inside"));
    }

    void insideLinksAndDotsAreAllowed()
    {
        // ".." that stays inside, and a link from one inside folder to another.
        QVERIFY(files::writeTextFile(home(QStringLiteral("Documents/inner/../up.txt")), QStringLiteral("up"))
                    .ok());
        QCOMPARE(readBytes(home(QStringLiteral("Documents/up.txt"))), QByteArray("up"));
        // A link from the home folder to a folder inside the scope. Writing through it lands in
        // the linked folder.
        QVERIFY(QFile::link(home(QStringLiteral("Documents/inner")), home(QStringLiteral("shortcut"))));
        QVERIFY(
            files::writeTextFile(home(QStringLiteral("shortcut/via-link.txt")), QStringLiteral("v")).ok());
        QCOMPARE(readBytes(home(QStringLiteral("Documents/inner/via-link.txt"))), QByteArray("v"));
    }

    void removeActsOnTheLinkNotItsTarget()
    {
        QVERIFY(QFile::link(home(QStringLiteral("Documents/inner")), home(QStringLiteral("shortcut"))));
        writeBytes(home(QStringLiteral("Documents/inner/keep.txt")), "keep");
        // Removing a link to a folder removes only the link, even with the recursive flag; the
        // file in the target folder stays.
        QVERIFY(files::remove(home(QStringLiteral("shortcut")), true).ok());
        QVERIFY(!QFileInfo(home(QStringLiteral("shortcut"))).isSymLink());
        QCOMPARE(readBytes(home(QStringLiteral("Documents/inner/keep.txt"))), QByteArray("keep"));

        // A link that points outside may itself be removed: its target is untouched.
        const auto outsideBefore = snapshot(m_outside.path());
        // A link whose target is outside may itself be removed: only the link goes, and the
        // snapshot proves the outside tree did not change.
        QVERIFY(files::remove(home(QStringLiteral("linkout")), true).ok());
        QCOMPARE(snapshot(m_outside.path()), outsideBefore);
    }

    void removeAndRename()
    {
        QVERIFY(files::createFolder(home(QStringLiteral("Documents/full/sub")), true).ok());
        writeBytes(home(QStringLiteral("Documents/full/sub/x.md")), "x");
        // Without the flag, a folder that is not empty is refused and its contents stay.
        QVERIFY(!files::remove(home(QStringLiteral("Documents/full")), false).ok());
        QVERIFY(QFileInfo::exists(home(QStringLiteral("Documents/full/sub/x.md"))));
        QVERIFY(files::remove(home(QStringLiteral("Documents/full")), true).ok());
        QVERIFY(!QFileInfo::exists(home(QStringLiteral("Documents/full"))));

        // A rename moves a file between two inside folders; the old path disappears.
        QVERIFY(files::rename(home(QStringLiteral("inside.txt")), home(QStringLiteral("Documents/moved.txt")))
                    .ok());
        QCOMPARE(readBytes(home(QStringLiteral("Documents/moved.txt"))), QByteArray("inside"));
        QVERIFY(!QFileInfo::exists(home(QStringLiteral("inside.txt"))));
        QVERIFY(files::remove(home(QStringLiteral("Documents/moved.txt")), false).ok());
        QVERIFY(!QFileInfo::exists(home(QStringLiteral("Documents/moved.txt"))));
    }

    void listDescribesEntriesWithoutFollowingLinks()
    {
        const Result<QList<files::DirEntry>> listed = files::listFolder(m_home);
        QVERIFY(listed.ok());
        QMap<QString, QString> kinds;
        // Each entry becomes a three-letter code: d for folder, f for file, l for link, with "-"
        // for a flag not set.
        for (const files::DirEntry &entry : listed.value())
            kinds[entry.name] = QStringLiteral("%1%2%3").arg(
                entry.isDirectory ? "d" : "-", entry.isFile ? "f" : "-", entry.isSymlink ? "l" : "-");
        QCOMPARE(kinds.value(QStringLiteral("Documents")), QStringLiteral("d--"));
        QCOMPARE(kinds.value(QStringLiteral("inside.txt")), QStringLiteral("-f-"));
        // A link reports only its link flag, not the kind of its target. A link to a folder and a
        // dangling link therefore read alike.
        QCOMPARE(kinds.value(QStringLiteral("linkout")), QStringLiteral("--l"));
        QCOMPARE(kinds.value(QStringLiteral("dangling")), QStringLiteral("--l"));
    }

    void documentsFolderOutsideHomeIsInScope()
    {
        // A Documents folder moved out of the home folder (user-dirs.dirs) is a scope root of its own.
        QTemporaryDir documents;
        QVERIFY(documents.isValid());
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QVERIFY(QDir().mkpath(config));
        const QString userDirs = config + QStringLiteral("/user-dirs.dirs");
        // Writes the XDG user-dirs file in the config folder under the test home, pointing
        // Documents at a temporary folder. The check below confirms QStandardPaths now reports it.
        writeBytes(userDirs, "XDG_DOCUMENTS_DIR=\"" + documents.path().toUtf8() + "\"\n");
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documents.path());

        const QString note = documents.filePath(QStringLiteral("Tarnwick/note.md"));
        QVERIFY(files::createFolder(documents.filePath(QStringLiteral("Tarnwick")), true).ok());
        QVERIFY(files::writeTextFile(note, QStringLiteral("n")).ok());
        QCOMPARE(readBytes(note), QByteArray("n"));
        // The moved Documents folder is itself a scope root, so removing it is refused as removing
        // the home folder is.
        QVERIFY(!files::remove(documents.path(), true).ok());
        QVERIFY(QFile::remove(userDirs));
        // Once the user-dirs file is gone, the same note is no longer in scope, so the scope
        // follows the current configuration.
        QVERIFY(!files::inScope(note));
    }
};

QTEST_GUILESS_MAIN(TestScopedFiles)
#include "tst_scopedfiles.moc"
