#pragma once

#include "host/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Synchronous text-file operations confined to the file scope: the user's home folder and the
// Documents folder, and everything beneath them. A path outside the scope — including one that
// escapes through ".." or a symbolic link — fails with an error and changes nothing.
// Thread-safe: the vault readers call these from worker threads; UI code uses FileService.
namespace tw::host::files {

struct DirEntry {
    QString name;
    bool isDirectory = false;
    bool isFile = false;
    bool isSymlink = false;
    // The entry's own size and times (a link's, not its target's), in nanoseconds since the epoch.
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
};

// True when `path` (absolute, "/" separators) lies inside the file scope after resolving ".."
// and symbolic links of its existing part.
bool inScope(const QString &path);
// True when `path` lies inside `folder`, and both inside the file scope, after resolving ".."
// and symbolic links of each: a place given by one owner (a vault) that nothing may leave.
bool inScopeUnder(const QString &path, const QString &folder);

Result<bool> exists(const QString &path); // false for a missing path, never an error
Status createFolder(const QString &path, bool recursive);
Result<QList<DirEntry>> listFolder(const QString &path); // direct entries; error if missing
Result<QString> readTextFile(const QString &path); // UTF-8; error if missing
// Reads the files `names` of `folder` as readTextFile would, one result per name. The folder's
// place is checked once and each plain file is opened relative to it, which makes a scan of
// thousands of files several times cheaper; symbolic links are resolved and checked one by one.
QList<Result<QString>> readTextFilesIn(const QString &folder, const QStringList &names);
Status writeTextFile(const QString &path, const QString &text); // atomic; parent must exist
Status remove(const QString &path, bool recursive);
Status rename(const QString &from, const QString &to);

// Group commit for a worker that runs many writes in a row. A write normally flushes its new
// text to disk before renaming it over the old file (one journal commit per file, which caps a
// burst at a few hundred files a second). While a FlushBatch is alive on a thread, that
// thread's writes skip their own flush and `commit` flushes each file system written to once.
// The rename is still atomic — the old text or the new, never half — and callers should report
// their writes as done only after `commit`.
class FlushBatch {
public:
    FlushBatch();
    ~FlushBatch(); // commits what is left, if anything
    FlushBatch(const FlushBatch &) = delete;
    FlushBatch &operator=(const FlushBatch &) = delete;

    Status commit();
    int writes() const { return m_writes; }

    // The batch active on this thread, if any; used by writeTextFile.
    static FlushBatch *current();
    void addWrite(const QByteArray &folder, quint64 device);

private:
    FlushBatch *m_outer;
    QList<QByteArray> m_folders; // a folder in each file system written to, to flush it through
    QList<quint64> m_devices;
    int m_writes = 0;
};

} // namespace tw::host::files
