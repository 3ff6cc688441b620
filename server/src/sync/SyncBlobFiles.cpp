/*
 * Keeps each blob as a file in a per-scope folder named by the SHA-256 of the scope, so only hex
 * text from the scope reaches the path. Every write goes through a temporary file that is renamed
 * over the target. A durable write first syncs the whole filesystem holding the root, then commits
 * its own flushed copy; a plain write is renamed without a flush. Reads and removals build the
 * same path from scope and name.
 */
#include "SyncBlobFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace tw::server {

SyncBlobFiles::SyncBlobFiles(QString root)
    : m_root(std::move(root))
{
}

QString SyncBlobFiles::folderOf(const std::string &scope) const
{
    // The hex of a SHA-256 is always 64 characters of 0-9 and a-f, so every scope's folder name
    // has the same length and no separator.
    const QByteArray digest
        = QCryptographicHash::hash(QByteArray::fromStdString(scope), QCryptographicHash::Sha256).toHex();
    return m_root + u'/' + QString::fromLatin1(digest);
}

bool SyncBlobFiles::write(
    const std::string &scope, const std::string &name, const QByteArray &bytes, bool durable, QString *error)
{
    const QString folder = folderOf(scope);
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    const QString target = folder + u'/' + QString::fromStdString(name);
    if (durable) {
        // The blobs the manifest lists reach the disk before the manifest does.
        const int rootFd = ::open(QFile::encodeName(m_root).constData(), O_RDONLY | O_DIRECTORY);
        if (rootFd >= 0) {
            ::syncfs(rootFd);
            ::close(rootFd);
        }
        QSaveFile file(target);
        // commit() flushes the temporary file to disk before it renames it over the old copy.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            *error = file.errorString();
            return false;
        }
        return true;
    }
    // Renamed without a flush of its own: the next manifest write flushes it (see the class).
    const QString temporary = target + QStringLiteral(".part");
    QFile plain(temporary);
    if (!plain.open(QIODevice::WriteOnly | QIODevice::Truncate) || plain.write(bytes) != bytes.size()) {
        *error = plain.errorString();
        // A failed or short write deletes the partial temporary file, so no .part file is left
        // behind.
        plain.remove();
        return false;
    }
    plain.close();
    // rename replaces an existing target in one step, so a reader sees either the old bytes or the
    // new ones.
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        *error = QStringLiteral("cannot rename %1").arg(temporary);
        QFile::remove(temporary);
        return false;
    }
    return true;
}

std::optional<QByteArray> SyncBlobFiles::read(const std::string &scope, const std::string &name) const
{
    QFile file(folderOf(scope) + u'/' + QString::fromStdString(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool SyncBlobFiles::remove(const std::string &scope, const std::string &name)
{
    return QFile::remove(folderOf(scope) + u'/' + QString::fromStdString(name));
}

} // namespace tw::server
