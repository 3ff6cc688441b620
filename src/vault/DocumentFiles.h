#pragma once

#include "host/Result.h"

#include <QString>

// Small file steps shared by the document writers, built on the scoped file operations
// (host/ScopedFiles.h); synchronous, for worker threads.
namespace tw::vault {

// Makes `folder` (with parents) and writes `text` to `folder`/`fileName` atomically.
// Returns the path written.
host::Result<QString> writeDocumentFile(const QString &folder, const QString &fileName, const QString &text);

// Renames `from` to `to` when `from` exists; nothing otherwise.
host::Status renameIfPresent(const QString &from, const QString &to);

// Removes `path` (a folder with everything in it when `recursive`) when it exists.
host::Status removeIfPresent(const QString &path, bool recursive);

// The name of the last path element.
QString fileNameOf(const QString &path);

} // namespace tw::vault
