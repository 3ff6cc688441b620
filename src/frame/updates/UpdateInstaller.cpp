/*
 * Manages an installation with a folder per version under versions/ and two symbolic links,
 * current and previous, at its root. install unpacks into a uniquely named staging folder, checks
 * for the program, renames the folder to the version's name, retargets current and then previous
 * through pointLink, and finally prunes every other folder under versions. rollBack swaps the two
 * links. Version names are read back from the last step of the link targets. Each step that
 * changes a folder's entries calls syncFolder on that folder.
 */
#include "frame/updates/UpdateInstaller.h"

#include "frame/updates/ReleaseArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace tw::frame {

using host::Status;

namespace {

// The program's path inside any version folder. install requires it, and currentExecutable reaches
// it through current.
const QString kExecutable = QStringLiteral("bin/tarnwick");

// A version as a folder name: what a version number holds, nothing that names another folder.
bool usableVersionName(const QString &version)
{
    // A name must start with a letter or digit and holds no slash, which refuses ".", "-x" and the
    // hidden staging names. The pattern alone would allow "1..2", so ".." is refused separately.
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Za-z][0-9A-Za-z.+-]*$"));
    return pattern.match(version).hasMatch() && !version.contains(QLatin1String(".."));
}

// Calling fsync on a folder makes its entries (new names, renames, links) durable. A folder that
// cannot be opened is skipped silently.
void syncFolder(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

UpdateInstaller::UpdateInstaller(QString root)
    : m_root(std::move(root))
{
}

// Walks up from <root>/versions/<v>/bin/tarnwick: two cdUp calls reach versions and a third
// reaches the root, which must hold a current link. For example,
// "/opt/t/versions/1.2.0/bin/tarnwick" gives "/opt/t".
std::optional<QString> UpdateInstaller::rootOf(const QString &executablePath)
{
    // <root>/versions/<version>/bin/tarnwick
    QDir dir = QFileInfo(executablePath).absoluteDir();
    if (!dir.cdUp() || !dir.cdUp() || dir.dirName() != QLatin1String("versions") || !dir.cdUp())
        return std::nullopt;
    if (!QFileInfo(dir.filePath(QStringLiteral("current"))).isSymLink())
        return std::nullopt;
    return dir.absolutePath();
}

QString UpdateInstaller::currentExecutable() const
{
    return QDir(m_root).filePath(QStringLiteral("current/") + kExecutable);
}

QString UpdateInstaller::currentVersion() const
{
    // symLinkTarget gives an absolute path whose last step is the version, so ".../versions/1.2.0"
    // gives "1.2.0". When current is not a link, the result is empty.
    const QString target = QFile::symLinkTarget(QDir(m_root).filePath(QStringLiteral("current")));
    return target.isEmpty() ? QString() : QFileInfo(target).fileName();
}

QString UpdateInstaller::previousVersion() const
{
    const QString target = QFile::symLinkTarget(QDir(m_root).filePath(QStringLiteral("previous")));
    return target.isEmpty() ? QString() : QFileInfo(target).fileName();
}

QString UpdateInstaller::downloadFolder() const
{
    return QDir(m_root).filePath(QStringLiteral(".downloads"));
}

Status UpdateInstaller::install(const QString &archivePath, const QString &version)
{
    if (!usableVersionName(version))
        return Status::failure(QStringLiteral("the release's version \"%1\" is not usable").arg(version));
    const QDir root(m_root);
    const QString versions = root.filePath(QStringLiteral("versions"));
    const QString running = currentVersion();
    // Reinstalling the running version is refused, since the folder replacement below would delete
    // the folder current points at.
    if (version == running)
        return Status::failure(QStringLiteral("version %1 is already installed").arg(version));
    if (!QDir().mkpath(versions))
        return Status::failure(QStringLiteral("cannot create %1").arg(versions));

    // Unpack beside the installed versions, under a name no version has.
    const QString staging = QDir(versions).filePath(
        QStringLiteral(".staging-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!QDir().mkpath(staging))
        return Status::failure(QStringLiteral("cannot create %1").arg(staging));
    // Every failure from here until the rename goes through abandon, which removes the half-filled
    // staging folder.
    const auto abandon = [&](const Status &failure) {
        QDir(staging).removeRecursively();
        return failure;
    };
    if (const Status unpacked = unpackReleaseArchive(archivePath, staging); !unpacked)
        return abandon(unpacked);
    const QFileInfo program(QDir(staging).filePath(kExecutable));
    if (!program.isFile() || !program.isExecutable())
        return abandon(Status::failure(QStringLiteral("the update archive holds no %1").arg(kExecutable)));
    // Syncs the staging folder's own entries before it is renamed. The files were already synced
    // by the unpacker.
    syncFolder(staging);

    const QString finalPath = QDir(versions).filePath(version);
    // rename cannot replace a non-empty folder, so a leftover folder of the same name is removed
    // first. That folder is never the running one, as checked above.
    if (QFileInfo::exists(finalPath) && !QDir(finalPath).removeRecursively())
        return abandon(Status::failure(QStringLiteral("cannot replace %1").arg(finalPath)));
    // Both paths lie under versions on one file system, so the rename is atomic and a version's
    // name never shows a partly filled folder.
    if (std::rename(QFile::encodeName(staging).constData(), QFile::encodeName(finalPath).constData()) != 0)
        return abandon(Status::failure(QStringLiteral("cannot move the new version into place")));
    syncFolder(versions);

    // current moves first. If that fails, the new folder stays under versions and current is
    // unchanged. previous is moved only afterwards, and only when a version was running.
    if (const Status switched = pointLink(QStringLiteral("current"), version); !switched)
        return switched;
    if (!running.isEmpty())
        pointLink(QStringLiteral("previous"), running);
    // Also removes ".staging-" leftovers from interrupted installs, because the listing includes
    // hidden names.
    removeStaleVersions();
    return {};
}

Status UpdateInstaller::rollBack()
{
    // For example, current 2.0 and previous 1.9 become current 1.9 and previous 2.0. If previous's
    // folder is gone, neither link changes.
    const QString previous = previousVersion();
    const QString running = currentVersion();
    if (previous.isEmpty()
        || !QFileInfo::exists(QDir(m_root).filePath(QStringLiteral("versions/") + previous)))
        return Status::failure(QStringLiteral("there is no previous version to go back to"));
    if (const Status switched = pointLink(QStringLiteral("current"), previous); !switched)
        return switched;
    return pointLink(QStringLiteral("previous"), running);
}

Status UpdateInstaller::pointLink(const QString &linkName, const QString &version)
{
    // A new link under a temporary name, renamed over the old one: rename(2) replaces atomically.
    const QDir root(m_root);
    // For example, ".current.new" in the root. A leftover from an earlier failed run is removed
    // first because symlink fails on an existing path.
    const QString temporary = root.filePath(QStringLiteral(".%1.new").arg(linkName));
    QFile::remove(temporary);
    // A relative target resolves against the root folder that holds the link.
    const QByteArray target = QFile::encodeName(QStringLiteral("versions/") + version);
    if (::symlink(target.constData(), QFile::encodeName(temporary).constData()) != 0)
        return Status::failure(QStringLiteral("cannot create the link to version %1").arg(version));
    if (std::rename(
            QFile::encodeName(temporary).constData(), QFile::encodeName(root.filePath(linkName)).constData())
        != 0) {
        QFile::remove(temporary);
        return Status::failure(QStringLiteral("cannot switch to version %1").arg(version));
    }
    syncFolder(m_root);
    return {};
}

void UpdateInstaller::removeStaleVersions()
{
    // An empty name, from a missing link, matches no listed folder.
    const QString keep[] = { currentVersion(), previousVersion() };
    QDir versions(QDir(m_root).filePath(QStringLiteral("versions")));
    const auto entries = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &name : entries) {
        if (name != keep[0] && name != keep[1])
            QDir(versions.filePath(name)).removeRecursively();
    }
}

} // namespace tw::frame
