/*
 * Unpacks a gzip-compressed ustar stream into a destination folder, reading it one 512-byte block
 * at a time and recreating only its folders and plain files. Each header is checked before
 * anything is written: the magic, the octal size and mode fields, and the path. The path is
 * reduced to plain relative steps, and the folder that would hold the entry is resolved through
 * any links and must stay inside the canonical destination. File contents follow their header in
 * whole blocks, so only the entry's size in bytes is written out of them. Any problem ends the
 * whole run with a failure Status, and files already written stay where they are.
 */
#include "frame/updates/ReleaseArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zlib.h>

#include <unistd.h>

#include <algorithm>

#include <memory>

namespace tw::frame {

using host::Status;

namespace {

// Tar stores headers and data in 512-byte blocks, and every read here takes exactly one block.
constexpr int kBlock = 512;

// Lets unique_ptr close the gz stream on every return path, including the many early failures.
struct GzCloser {
    void operator()(gzFile f) const { gzclose(f); }
};

// Reads a numeric header field of up to `size` digits and stops at the first NUL or space. For
// example, "0000644\0" gives 420. A non-octal character, or a value above 2^40, gives nothing. A
// field that is empty from its first byte gives 0.
std::optional<qint64> octal(const char *field, int size)
{
    qint64 value = 0;
    bool any = false;
    for (int i = 0; i < size && field[i] != '\0' && field[i] != ' '; ++i) {
        if (field[i] < '0' || field[i] > '7')
            return std::nullopt;
        value = value * 8 + (field[i] - '0');
        any = true;
        // Checking after every digit keeps value*8 far from qint64 overflow.
        if (value > (qint64(1) << 40))
            return std::nullopt;
    }
    return any ? std::optional<qint64>(value) : std::optional<qint64>(0);
}

// Text fields are NUL-padded but need not end in a NUL when full, so qstrnlen bounds the read to
// the field's size.
QString text(const char *field, int size)
{
    return QString::fromUtf8(field, qsizetype(qstrnlen(field, size)));
}

// The entry's path as a relative path of plain steps, or nothing when it is not one.
std::optional<QString> safeRelativePath(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return std::nullopt;
    // Empty steps from "a//b" or a trailing slash are dropped and "." steps are skipped, while one
    // ".." anywhere refuses the whole name. For example, "./a/b/" becomes "a/b" and "a/../b" gives
    // nothing.
    QStringList steps;
    for (const QString &step : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("."))
            continue;
        if (step == QLatin1String(".."))
            return std::nullopt;
        steps << step;
    }
    // A name made only of slashes and "." steps, such as "./", would name the destination itself
    // and is refused.
    if (steps.isEmpty())
        return std::nullopt;
    return steps.join(QLatin1Char('/'));
}

// A short read means the stream ended or gzread failed. The callers treat either case as a
// truncated archive.
bool readBlock(gzFile in, char *block)
{
    return gzread(in, block, kBlock) == kBlock;
}

} // namespace

Status unpackReleaseArchive(const QString &archivePath, const QString &destination)
{
    const QDir root(destination);
    // Resolves links, and is empty when the folder is missing. Every parent below is compared
    // against this path.
    const QString rootPath = QFileInfo(destination).canonicalFilePath();
    if (rootPath.isEmpty())
        return Status::failure(QStringLiteral("the unpacking folder is missing"));
    std::unique_ptr<gzFile_s, GzCloser> in(gzopen(QFile::encodeName(archivePath).constData(), "rb"));
    if (!in)
        return Status::failure(QStringLiteral("the update archive cannot be opened"));
    const Status malformed = Status::failure(QStringLiteral("the update archive is malformed"));

    char header[kBlock];
    int files = 0;
    for (;;) {
        if (!readBlock(in.get(), header))
            return malformed; // a tar ends with zero blocks, never mid-header
        // The first all-zero block ends the archive. The second end block that tar writes is not
        // read.
        if (std::all_of(header, header + kBlock, [](char c) { return c == '\0'; }))
            break;
        // The ustar magic sits at offset 257. Comparing 5 bytes accepts both "ustar\0" and the
        // "ustar " variant.
        if (QByteArray(header + 257, 5) != "ustar")
            return malformed;
        // In the ustar layout, size is 12 bytes at offset 124 and mode is 8 bytes at offset 100.
        const auto size = octal(header + 124, 12);
        const auto mode = octal(header + 100, 8);
        if (!size || !mode)
            return malformed;
        // The prefix (155 bytes at offset 345) extends the 100-byte name. For example, prefix
        // "a/b" with name "c.txt" gives "a/b/c.txt".
        QString name = text(header, 100);
        const QString prefix = text(header + 345, 155);
        if (!prefix.isEmpty())
            name = prefix + QLatin1Char('/') + name;
        const auto relative = safeRelativePath(name);
        if (!relative)
            return Status::failure(QStringLiteral("the update archive holds an unsafe path: %1").arg(name));
        // The ustar typeflag byte.
        const char type = header[156];
        const QString target = root.filePath(*relative);

        // Every folder on the way must already lie inside the destination (no links lead out).
        const QString parent = QFileInfo(target).absolutePath();
        // The folder is created before it is resolved because canonicalFilePath gives an empty
        // string for a missing path, and an empty string would fail the comparison below.
        if (!QDir().mkpath(parent))
            return Status::failure(QStringLiteral("cannot create %1").arg(parent));
        const QString canonicalParent = QFileInfo(parent).canonicalFilePath();
        // The added "/" keeps a sibling such as "/tmp/rootX" from passing as inside "/tmp/root".
        if (canonicalParent != rootPath && !canonicalParent.startsWith(rootPath + QLatin1Char('/')))
            return Status::failure(QStringLiteral("the update archive holds an unsafe path: %1").arg(name));

        // Type '5' is a folder. Folders carry no data blocks, so the loop goes straight to the
        // next header, and the folder's mode is not applied.
        if (type == '5') {
            if (!QDir().mkpath(target))
                return Status::failure(QStringLiteral("cannot create %1").arg(target));
            continue;
        }
        // Both '0' and '\0' mark a regular file. Every other type is refused.
        if (type != '0' && type != '\0')
            return Status::failure(
                QStringLiteral("the update archive holds a link or special file: %1").arg(name));
        // Refuses a second entry for the same path, including a file where a folder entry already
        // made one.
        if (QFileInfo::exists(target))
            return Status::failure(QStringLiteral("the update archive holds %1 twice").arg(name));

        QFile out(target);
        // NewOnly makes open fail if anything exists at target, so an existing file is never
        // overwritten.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return Status::failure(QStringLiteral("cannot write %1").arg(target));
        qint64 left = *size;
        char block[kBlock];
        // Content fills ceil(size/512) blocks. For example, size 1000 reads two blocks, writes 512
        // bytes then 488, and drops the second block's padding.
        while (left > 0) {
            if (!readBlock(in.get(), block))
                return malformed;
            const qint64 take = std::min<qint64>(left, kBlock);
            if (out.write(block, take) != take)
                return Status::failure(QStringLiteral("cannot write %1").arg(target));
            left -= take;
        }
        // Any execute bit (owner, group or other) gives 0755, and otherwise the file gets 0644.
        // For example, mode 0700 becomes 0755 and 0600 becomes 0644.
        const bool executable = (*mode & 0111) != 0;
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
            | QFileDevice::ReadOther
            | (executable ? QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther
                          : QFileDevice::Permissions()));
        // Flush moves Qt's buffer to the file, and fsync then pushes the contents to disk before
        // the entry counts as done.
        if (!out.flush() || ::fsync(out.handle()) != 0)
            return Status::failure(QStringLiteral("cannot write %1").arg(target));
        ++files;
    }
    // An archive holding only folders counts as empty.
    if (files == 0)
        return Status::failure(QStringLiteral("the update archive is empty"));
    return {};
}

} // namespace tw::frame
