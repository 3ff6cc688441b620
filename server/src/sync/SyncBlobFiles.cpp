#include "SyncBlobFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace tw::server {

SyncBlobFiles::SyncBlobFiles(QString root)
    : m_root(std::move(root))
{
}

QString SyncBlobFiles::folderOf(const std::string &scope) const
{
    const QByteArray digest
        = QCryptographicHash::hash(QByteArray::fromStdString(scope), QCryptographicHash::Sha256).toHex();
    return m_root + u'/' + QString::fromLatin1(digest);
}

bool SyncBlobFiles::write(
    const std::string &scope, const std::string &name, const QByteArray &bytes, QString *error)
{
    const QString folder = folderOf(scope);
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    QSaveFile file(folder + u'/' + QString::fromStdString(name));
    // commit() flushes the temporary file to disk before it renames it over the old copy.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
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
