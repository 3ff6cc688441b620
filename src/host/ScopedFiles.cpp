#include "ScopedFiles.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace tw::host::files {

namespace {

constexpr int maxSymlinkHops = 40;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool lstatPath(const QString &path, struct stat *info)
{
    return ::lstat(QFile::encodeName(path).constData(), info) == 0;
}

QString appendName(const QString &folder, const QString &name)
{
    return folder == QLatin1String("/") ? folder + name : folder + QLatin1Char('/') + name;
}

QString parentOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// Resolves an absolute path the way the system would when it opens it: "." and ".." are
// applied to the real folders and every symbolic link of the existing part is followed (the
// last name too when `followLast`). Names below the first missing one are taken as written.
// The result has no "..", no "." and no symbolic link in its existing part, so checking it
// against the scope is the same as checking where an operation on it really lands.
Result<QString> resolvePath(const QString &path, bool followLast)
{
    if (!path.startsWith(QLatin1Char('/')))
        return Result<QString>::failure(QStringLiteral("Path must be absolute: %1").arg(path));
    if (path.contains(QChar(0)))
        return Result<QString>::failure(QStringLiteral("Path contains a NUL character"));

    QStringList pending = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString resolved = QStringLiteral("/");
    int missingDepth = 0; // names appended below the first missing one
    int hops = 0;
    while (!pending.isEmpty()) {
        const QString name = pending.takeFirst();
        if (name == QLatin1String("."))
            continue;
        if (name == QLatin1String("..")) {
            // `resolved` holds no symbolic link, so its textual parent is its real parent.
            resolved = parentOf(resolved);
            if (missingDepth > 0)
                --missingDepth;
            continue;
        }
        const QString next = appendName(resolved, name);
        if (missingDepth > 0) {
            resolved = next;
            ++missingDepth;
            continue;
        }
        struct stat info;
        if (!lstatPath(next, &info)) {
            resolved = next;
            missingDepth = 1;
            continue;
        }
        const bool isLast = pending.isEmpty();
        if (S_ISLNK(info.st_mode) && (followLast || !isLast)) {
            if (++hops > maxSymlinkHops)
                return Result<QString>::failure(QStringLiteral("Too many symbolic links: %1").arg(path));
            char target[PATH_MAX];
            const ssize_t length = ::readlink(QFile::encodeName(next).constData(), target, sizeof target - 1);
            if (length < 0)
                return Result<QString>::failure(
                    QStringLiteral("Cannot read link %1: %2").arg(next, systemError(errno)));
            const QString linkTarget = QFile::decodeName(QByteArray(target, length));
            if (linkTarget.startsWith(QLatin1Char('/')))
                resolved = QStringLiteral("/");
            pending = linkTarget.split(QLatin1Char('/'), Qt::SkipEmptyParts) + pending;
            continue;
        }
        resolved = next;
    }
    return resolved;
}

QString resolvedRoot(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    const Result<QString> root = resolvePath(QDir::cleanPath(folder), true);
    return root ? root.value() : QString();
}

bool isUnder(const QString &path, const QString &root)
{
    if (root.isEmpty())
        return false;
    if (root == QLatin1String("/"))
        return true;
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

// What the Documents folder's location depends on: the home folder and the desktop's
// user-dirs.dirs file (the user may move Documents while the application runs).
QByteArray documentsLocationKey(const QString &home)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QByteArray key = QFile::encodeName(home) + '\n' + QFile::encodeName(config);
    struct stat info;
    if (::stat(QFile::encodeName(config + QStringLiteral("/user-dirs.dirs")).constData(), &info) == 0)
        key += QByteArray::number(qint64(info.st_ino)) + ':' + QByteArray::number(qint64(info.st_size)) + ':'
            + QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.'
            + QByteArray::number(qint64(info.st_mtim.tv_nsec));
    return key;
}

// The scope's folders, resolved. Looking up the Documents folder parses the desktop's settings
// file and resolving walks every component, so the result is kept while what it depends on
// stays the same: every file operation checks it.
QStringList scopeRoots()
{
    static std::mutex mutex;
    static QByteArray cachedKey;
    static QStringList cachedRoots;
    const QString home = QDir::homePath();
    const QByteArray key = documentsLocationKey(home);
    std::lock_guard lock(mutex);
    if (key != cachedKey) {
        QStringList roots;
        for (const QString &folder :
            { home, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) }) {
            const QString root = resolvedRoot(folder);
            if (!root.isEmpty())
                roots.append(root);
        }
        cachedKey = key;
        cachedRoots = roots;
    }
    return cachedRoots;
}

bool isScopeRoot(const QString &resolved)
{
    return scopeRoots().contains(resolved);
}

bool resolvedInScope(const QString &resolved)
{
    for (const QString &root : scopeRoots())
        if (isUnder(resolved, root))
            return true;
    return false;
}

// The path an operation really acts on, or the refusal. `followLast` is false for operations
// on a name itself (remove, rename): a link is removed or moved, never its target.
Result<QString> scoped(const QString &path, bool followLast = true)
{
    Result<QString> resolved = resolvePath(path, followLast);
    if (!resolved)
        return resolved;
    if (!resolvedInScope(resolved.value()))
        return Result<QString>::failure(QStringLiteral("Path is outside the allowed folders: %1").arg(path));
    return resolved;
}

Status makeFolder(const QString &path)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return {};
    const int error = errno;
    return Status::failure(QStringLiteral("Cannot create folder %1: %2").arg(path, systemError(error)));
}

// Refuses text that is not UTF-8 rather than replacing bytes: a caller that writes the text
// back would otherwise destroy what it could not decode.
Result<QString> decodeText(const QByteArray &bytes, const QString &path)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return Result<QString>::failure(QStringLiteral("Not UTF-8 text: %1").arg(path));
    return text;
}

} // namespace

bool inScope(const QString &path)
{
    return scoped(path).ok();
}

bool inScopeUnder(const QString &path, const QString &folder)
{
    const Result<QString> target = scoped(path);
    const Result<QString> root = scoped(QDir::cleanPath(folder));
    return target && root && isUnder(target.value(), root.value());
}

Result<bool> exists(const QString &path)
{
    const Result<QString> target = scoped(path);
    if (!target)
        return Result<bool>::failure(target.error());
    struct stat info;
    return ::stat(QFile::encodeName(target.value()).constData(), &info) == 0;
}

Status createFolder(const QString &path, bool recursive)
{
    const Result<QString> target = scoped(path);
    if (!target)
        return Status::failure(target.error());
    const QString folder = target.value();
    struct stat info;
    if (::stat(QFile::encodeName(folder).constData(), &info) == 0) {
        if (!S_ISDIR(info.st_mode))
            return Status::failure(QStringLiteral("A file is in the way of folder %1").arg(path));
        if (!recursive)
            return Status::failure(QStringLiteral("Folder already exists: %1").arg(path));
        return {};
    }
    if (!recursive)
        return makeFolder(folder);

    // Create each missing folder from the top down; the resolved path has no link or ".." left.
    const QStringList names = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = QStringLiteral("/");
    for (const QString &name : names) {
        current = appendName(current, name);
        if (::stat(QFile::encodeName(current).constData(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                return Status::failure(QStringLiteral("A file is in the way of folder %1").arg(current));
            continue;
        }
        if (::mkdir(QFile::encodeName(current).constData(), 0777) != 0 && errno != EEXIST)
            return Status::failure(
                QStringLiteral("Cannot create folder %1: %2").arg(current, systemError(errno)));
    }
    return {};
}

Result<QList<DirEntry>> listFolder(const QString &path)
{
    const Result<QString> target = scoped(path);
    if (!target)
        return Result<QList<DirEntry>>::failure(target.error());
    const QDir folder(target.value());
    if (!folder.exists())
        return Result<QList<DirEntry>>::failure(QStringLiteral("No such folder: %1").arg(path));
    QList<DirEntry> entries;
    const QStringList names = folder.entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString &name : names) {
        // Entries describe the name itself: a link is reported as a link, not as what it
        // points to, so recursive walks never leave the tree through one.
        struct stat info;
        if (!lstatPath(folder.filePath(name), &info))
            continue; // removed while listing
        DirEntry entry;
        entry.name = name;
        entry.isSymlink = S_ISLNK(info.st_mode);
        entry.isDirectory = S_ISDIR(info.st_mode);
        entry.isFile = S_ISREG(info.st_mode);
        entry.size = qint64(info.st_size);
        entry.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        entry.changedNs = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
        entries.append(entry);
    }
    return entries;
}

Result<QString> readTextFile(const QString &path)
{
    const Result<QString> target = scoped(path);
    if (!target)
        return target;
    QFile file(target.value());
    // Open first and ask why only when that fails: scans read thousands of files.
    if (!file.open(QIODevice::ReadOnly)) {
        if (!file.exists())
            return Result<QString>::failure(QStringLiteral("No such file: %1").arg(path));
        if (QFileInfo(file).isDir())
            return Result<QString>::failure(QStringLiteral("Is a folder, not a file: %1").arg(path));
        return Result<QString>::failure(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Result<QString>::failure(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return decodeText(bytes, path);
}

QList<Result<QString>> readTextFilesIn(const QString &folder, const QStringList &names)
{
    QList<Result<QString>> texts;
    texts.reserve(names.size());
    const Result<QString> target = scoped(folder);
    const int dir = target
        ? ::open(QFile::encodeName(target.value()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
        : -1;
    for (const QString &name : names) {
        const QString path = appendName(folder, name);
        if (dir < 0 || name.contains(QLatin1Char('/')) || name == QLatin1String("..")
            || name == QLatin1String(".")) {
            texts.append(readTextFile(path));
            continue;
        }
        // O_NOFOLLOW: a symbolic link may lead anywhere, so links take the checked way.
        const int fd = ::openat(dir, QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            texts.append(readTextFile(path));
            continue;
        }
        struct stat info;
        QByteArray bytes;
        bool readAll = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
        if (readAll) {
            bytes.resize(qsizetype(info.st_size));
            qsizetype done = 0;
            for (;;) {
                if (done == bytes.size())
                    bytes.resize(done + 4096); // the file grew while being read
                const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    readAll = n == 0;
                    break;
                }
                done += n;
            }
            bytes.truncate(done);
        }
        ::close(fd);
        texts.append(readAll ? decodeText(bytes, path) : readTextFile(path));
    }
    if (dir >= 0)
        ::close(dir);
    return texts;
}

namespace {

thread_local FlushBatch *activeBatch = nullptr;

Status writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Status::failure(systemError(errno));
        }
        data += n;
        left -= n;
    }
    return {};
}

// Opens a new temporary file beside `target` (so the rename stays on one file system), hidden
// and never clashing with another writer's. Returns its descriptor and fills `tempPath`.
Result<int> openTemporary(const QString &target, QByteArray *tempPath)
{
    const QString folder = parentOf(target);
    const QString name = target.mid(folder.size() == 1 ? 1 : folder.size() + 1);
    for (int attempt = 0; attempt < 16; ++attempt) {
        *tempPath = QFile::encodeName(appendName(folder,
            QStringLiteral(".%1.tw-%2").arg(name).arg(QRandomGenerator::global()->generate64(), 0, 36)));
        const int fd = ::open(tempPath->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            return Result<int>::failure(systemError(errno));
    }
    return Result<int>::failure(QStringLiteral("no free temporary name"));
}

} // namespace

Status writeTextFile(const QString &path, const QString &text)
{
    const Result<QString> target = scoped(path);
    if (!target)
        return Status::failure(target.error());
    const QString filePath = target.value();
    const QByteArray encodedPath = QFile::encodeName(filePath);
    const QByteArray encodedFolder = QFile::encodeName(parentOf(filePath));
    struct stat folderInfo;
    if (::stat(encodedFolder.constData(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode))
        return Status::failure(QStringLiteral("No such folder for %1").arg(path));
    struct stat info;
    const bool replacing = ::stat(encodedPath.constData(), &info) == 0;
    if (replacing && S_ISDIR(info.st_mode))
        return Status::failure(QStringLiteral("Is a folder, not a file: %1").arg(path));

    // The new text goes to a temporary file that is renamed over the target once complete, so a
    // crash never leaves half a file. The file keeps the mode of the one it replaces.
    QByteArray temp;
    const Result<int> opened = openTemporary(filePath, &temp);
    if (!opened)
        return Status::failure(QStringLiteral("Cannot write %1: %2").arg(path, opened.error()));
    const int fd = opened.value();
    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temp.constData());
        return Status::failure(QStringLiteral("Cannot write %1: %2").arg(path, systemError(error)));
    };
    if (replacing)
        ::fchmod(fd, info.st_mode & 07777);
    if (Status written = writeAll(fd, text.toUtf8()); !written) {
        ::close(fd);
        ::unlink(temp.constData());
        return Status::failure(QStringLiteral("Cannot write %1: %2").arg(path, written.error()));
    }
    if (FlushBatch *batch = FlushBatch::current())
        batch->addWrite(encodedFolder, quint64(folderInfo.st_dev));
    else if (::fdatasync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        return Status::failure(QStringLiteral("Cannot write %1: %2").arg(path, systemError(error)));
    }
    if (::rename(temp.constData(), encodedPath.constData()) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        return Status::failure(QStringLiteral("Cannot write %1: %2").arg(path, systemError(error)));
    }
    return {};
}

FlushBatch::FlushBatch()
    : m_outer(activeBatch)
{
    activeBatch = this;
}

FlushBatch::~FlushBatch()
{
    commit();
    activeBatch = m_outer;
}

FlushBatch *FlushBatch::current()
{
    return activeBatch;
}

void FlushBatch::addWrite(const QByteArray &folder, quint64 device)
{
    ++m_writes;
    if (m_devices.contains(device))
        return;
    m_devices.append(device);
    m_folders.append(folder);
}

Status FlushBatch::commit()
{
    Status result;
    for (const QByteArray &folder : std::as_const(m_folders)) {
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            ::sync(); // the folder went away within the batch: flush everything instead
            continue;
        }
        if (::syncfs(fd) != 0)
            result = Status::failure(
                QStringLiteral("Cannot flush written files to disk: %1").arg(systemError(errno)));
        ::close(fd);
    }
    m_folders.clear();
    m_devices.clear();
    m_writes = 0;
    return result;
}

Status remove(const QString &path, bool recursive)
{
    const Result<QString> target = scoped(path, false);
    if (!target)
        return Status::failure(target.error());
    const QString victim = target.value();
    // The scope's own folders may be read and written in, never removed as a whole.
    if (isScopeRoot(victim))
        return Status::failure(QStringLiteral("Refusing to remove %1").arg(path));
    struct stat info;
    if (!lstatPath(victim, &info))
        return Status::failure(QStringLiteral("No such file or folder: %1").arg(path));
    const QByteArray encoded = QFile::encodeName(victim);
    if (S_ISDIR(info.st_mode)) {
        if (recursive) {
            // Links inside are removed as links; their targets are left alone.
            if (!QDir(victim).removeRecursively())
                return Status::failure(QStringLiteral("Cannot remove folder %1").arg(path));
            return {};
        }
        if (::rmdir(encoded.constData()) != 0)
            return Status::failure(
                QStringLiteral("Cannot remove folder %1: %2").arg(path, systemError(errno)));
        return {};
    }
    if (::unlink(encoded.constData()) != 0)
        return Status::failure(QStringLiteral("Cannot remove %1: %2").arg(path, systemError(errno)));
    return {};
}

Status rename(const QString &from, const QString &to)
{
    const Result<QString> source = scoped(from, false);
    if (!source)
        return Status::failure(source.error());
    const Result<QString> destination = scoped(to, false);
    if (!destination)
        return Status::failure(destination.error());
    if (isScopeRoot(source.value()) || isScopeRoot(destination.value()))
        return Status::failure(QStringLiteral("Refusing to rename %1").arg(from));
    struct stat info;
    if (!lstatPath(source.value(), &info))
        return Status::failure(QStringLiteral("No such file or folder: %1").arg(from));
    if (::rename(
            QFile::encodeName(source.value()).constData(), QFile::encodeName(destination.value()).constData())
        != 0)
        return Status::failure(
            QStringLiteral("Cannot rename %1 to %2: %3").arg(from, to, systemError(errno)));
    return {};
}

} // namespace tw::host::files
