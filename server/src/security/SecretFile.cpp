/*
 * Keeps fixed-size secrets in files inside a folder restricted to its owner. The first start
 * creates the file atomically and fills it with random bytes, and later starts read it back. Any
 * file whose size does not match is refused, so a damaged key is never replaced by a new one.
 */
#include "SecretFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw::server {

namespace {
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

bool SecretFile::ensurePrivateFolder(const QString &path, QString *error)
{
    if (!QDir().mkpath(path)) {
        *error = QStringLiteral("cannot create the data folder %1").arg(path);
        return false;
    }
    // Applied also when the folder already existed, so a wider mode left from before is narrowed
    // to 0700.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

QByteArray SecretFile::loadOrCreate(const QString &path, int size, QString *error)
{
    const QByteArray nativePath = QFile::encodeName(path);
    // O_EXCL: if two servers start at once, only one creates the file; the other reads it.
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        QByteArray secret(size, Qt::Uninitialized);
        randombytes_buf(secret.data(), size_t(size));
        // fsync before reporting success, so the secret is on disk before anything is protected
        // with it.
        const bool written = ::write(fd, secret.constData(), size_t(size)) == size && ::fsync(fd) == 0;
        ::close(fd);
        // The partial file is removed: left in place, the next start would find the wrong size and
        // stop.
        if (!written) {
            ::unlink(nativePath.constData());
            *error = QStringLiteral("cannot write %1").arg(path);
            return {};
        }
        return secret;
    }
    // EEXIST is the only error that falls through to reading the existing file.
    if (errno != EEXIST) {
        *error
            = QStringLiteral("cannot create %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return {};
    }
    const QByteArray secret = file.readAll();
    if (secret.size() != size) {
        *error = QStringLiteral("%1 holds %2 bytes instead of %3; restore it from a backup "
                                "(removing it makes everything it protects unreadable)")
                     .arg(path)
                     .arg(secret.size())
                     .arg(size);
        return {};
    }
    if ((file.permissions() & ~(kOwnerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser)) != 0)
        file.setPermissions(kOwnerOnly);
    return secret;
}

} // namespace tw::server
