#pragma once

#include "host/Result.h"

#include <QList>
#include <QString>

namespace tw::host {
class SqlConnection;
}

namespace tw::vault {

// The index's tables are made and migrated by a fixed list of idempotent steps run on every
// open; there is no schema version. A create step that fails stops the list; an add-column
// step fails harmlessly when its column is already there, so its error is ignored.
struct SchemaStep {
    enum Kind { Create, AddColumn };
    Kind kind;
    QString sql;
};

// The 25 steps in the order they run.
const QList<SchemaStep> &indexSchemaSteps();

// Runs every step on `db`, then migrateDocsFts. Returns the first create step's error, or the
// migration's.
host::Status applyIndexSchema(host::SqlConnection &db);

// The search table `docs_fts` keeps prefix indexes for prefixes of 1, 2 and 3 characters, so a
// short prefix term reads one stored list instead of merging the lists of every word it starts
// (hundreds for one letter); longer prefixes start few enough words to merge cheaply.
constexpr const char *kDocsFtsPrefixLengths = "1 2 3";

// Rebuilds a `docs_fts` made in an older form (without the prefix indexes) in the current one,
// keeping every row and rowid; does nothing when the table is current. Costs about as much as
// indexing the documents once.
host::Status migrateDocsFts(host::SqlConnection &db);

// Fails with a clear message when this SQLite cannot make FTS5 tables.
host::Status checkFts5(host::SqlConnection &db);

// WAL journaling with synchronous=NORMAL (one fsync per checkpoint instead of per statement), a
// page cache and in-memory temporary storage sized for bulk passes. Changes no stored row; when
// the file system refuses WAL the default journal stays in use.
void tuneForIndexing(host::SqlConnection &db);

// FTS5 keeps new index entries in memory and writes them out as a segment, to be merged later,
// when they pass its `hashsize` (1 MB by default) and at every savepoint. At 8 MB a batch of
// documents goes out as one segment: about 15% less work in a bulk pass, and what a search
// finds is unchanged. Runs after the schema steps (the table must exist); errors are ignored.
constexpr qint64 kDocsFtsHashSize = 8 * 1024 * 1024;
void tuneDocsFts(host::SqlConnection &db);

// Each docs_fts row shares its rowid with the docs row of the same file_path, so a document's
// search row is found by key instead of by scanning the whole search table. This brings a
// database where that does not hold (made elsewhere, or renumbered by VACUUM) back in line:
// rows are moved to their document's rowid, duplicates dropped, rows with no document removed.
// Visible columns are unchanged.
host::Status linkDocsFtsRowids(host::SqlConnection &db);

} // namespace tw::vault
