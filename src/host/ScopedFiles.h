#pragma once

#include "host/Result.h"

#include <QList>
#include <QString>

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
};

// True when `path` (absolute, "/" separators) lies inside the file scope after resolving ".."
// and symbolic links of its existing part.
bool inScope(const QString &path);

Result<bool> exists(const QString &path);                       // false for a missing path, never an error
Status createFolder(const QString &path, bool recursive);
Result<QList<DirEntry>> listFolder(const QString &path);        // direct entries; error if missing
Result<QString> readTextFile(const QString &path);              // UTF-8; error if missing
Status writeTextFile(const QString &path, const QString &text); // atomic; parent must exist
Status remove(const QString &path, bool recursive);
Status rename(const QString &from, const QString &to);

} // namespace tw::host::files
