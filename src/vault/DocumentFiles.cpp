#include "vault/DocumentFiles.h"

#include "host/ScopedFiles.h"

namespace tw::vault {

namespace files = host::files;
using host::Result;
using host::Status;

Result<QString> writeDocumentFile(const QString &folder, const QString &fileName, const QString &text)
{
    const QString path = folder + QLatin1Char('/') + fileName;
    // Nearly every write goes to a folder that exists: write first, and make the folder and
    // write again only when that fails (a missing folder, or an error the second try reports).
    if (files::writeTextFile(path, text))
        return path;
    if (Status made = files::createFolder(folder, true); !made)
        return Result<QString>::failure(made.error());
    if (Status written = files::writeTextFile(path, text); !written)
        return Result<QString>::failure(written.error());
    return path;
}

Status renameIfPresent(const QString &from, const QString &to)
{
    const auto present = files::exists(from);
    if (!present)
        return Status::failure(present.error());
    if (!present.value())
        return {};
    return files::rename(from, to);
}

Status removeIfPresent(const QString &path, bool recursive)
{
    const auto present = files::exists(path);
    if (!present)
        return Status::failure(present.error());
    if (!present.value())
        return {};
    return files::remove(path, recursive);
}

QString fileNameOf(const QString &path)
{
    return path.sliced(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace tw::vault
