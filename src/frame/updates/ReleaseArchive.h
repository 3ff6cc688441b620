#pragma once

#include "host/Result.h"

#include <QString>

namespace tw::frame {

// Unpacks a release archive (a gzip-compressed tar in the POSIX ustar form) into `destination`,
// which must exist and be empty. Only plain files and folders are taken: an entry whose path is
// absolute, holds a ".." step or lands outside `destination`, and every link or device entry,
// fails the whole unpacking, since an archive that tries them is not one our release tool made.
// Files keep only their executable bit (0755 or 0644).
host::Status unpackReleaseArchive(const QString &archivePath, const QString &destination);

} // namespace tw::frame
