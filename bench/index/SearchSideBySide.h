#pragma once

#include "BenchWords.h"

#include <QString>

namespace tw::vault {
class IndexDatabase;
}

namespace bench {

// Times DocIndex::search against the bare FTS5 query on the same database in one run, for
// rare, common and one-letter prefixes, and prints medians, p99 and the ratio. `filePath` is the
// database file, opened a second time read-only for the bare queries.
void searchSideBySide(tw::vault::IndexDatabase &db, const QString &filePath, Words &words, int queries);

} // namespace bench
