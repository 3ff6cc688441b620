#pragma once

#include "host/FileService.h"
#include "host/Result.h"

#include <QDate>
#include <QFuture>
#include <QString>

// Where everything lives in a vault and how names become folder and file names.
//
// <root>/keelhouse/{index.sqlite,outbox,inbox,logs}    the system's own data, never synced or watched
// <root>/Personal/{Docs,Projects,Tasks}
// <root>/<ws>/{Business Context,Docs,Projects,Flows,Tasks/Completed,Tasks/Failed}
//
// The folder operations never overwrite: existing folders and files are left as they are.
namespace tw::vault {

inline constexpr int folderSlugLength = 80;
inline constexpr int taskTitleSlugLength = 50;

// Lower-cased, every run of characters other than a–z and 0–9 turned into one "-", "-" trimmed
// from both ends, cut to 80 characters: "Q3 Launch — EMEA!" gives "q3-launch-emea". Accented and
// non-Latin letters count as separators, so a name of only such letters gives "".
QString folderSlug(const QString &name);
// The same rule cut to 50 characters, for task file names.
QString taskTitleSlug(const QString &title);
// "{id}-{title slug}.md".
QString taskFileName(const QString &taskId, const QString &title);

// A typed date as YYYY-MM-DD: "2026-04-27", "27 April 2026", "Monday 27th April 2026",
// "April 27, 2026" and the like; the empty text and anything unreadable give `today`.
QString dateFromText(const QString &text, const QDate &today);

// The proposed vault root: Documents/Tarnwick, else ~/Documents/Tarnwick spelled out, else the
// text "~/Documents/Tarnwick".
QString defaultVaultPath();

// The folder of a workspace inside the vault, or "" when the name's slug is empty (such a name
// gets no folder rather than spilling workspace folders into the vault root).
QString workspaceFolder(const QString &root, const QString &workspaceName);

// Makes the root, then keelhouse/outbox, keelhouse/inbox, keelhouse/logs, Personal/Docs,
// Personal/Projects and Personal/Tasks, each with parents. Stops at the first failure.
QFuture<host::Status> ensureVaultFolders(host::FileService &files, const QString &root);
// Makes Business Context, Docs, Projects, Flows, Tasks/Completed and Tasks/Failed in the
// workspace's folder.
QFuture<host::Status> ensureWorkspaceFolders(
    host::FileService &files, const QString &root, const QString &workspaceName);
// Writes <ws>/Docs/welcome-to-tarnwick.md, dated `writtenAt`, unless a file of that name exists.
QFuture<host::Status> writeWelcomeNote(
    host::FileService &files, const QString &root, const QString &workspaceName, const QString &writtenAt);

// The same three, run on the calling thread (for code already off the UI thread).
host::Status ensureVaultFoldersNow(const QString &root);
host::Status ensureWorkspaceFoldersNow(const QString &root, const QString &workspaceName);
host::Status writeWelcomeNoteNow(const QString &root, const QString &workspaceName, const QString &writtenAt);

// The vault watcher skips every path inside a keelhouse folder.
bool watcherIgnores(const QString &path);
// The sync scanner skips entries named "keelhouse" and entries whose name begins with ".",
// at any depth, and takes only files whose names end in ".md".
bool syncScannerSkips(const QString &entryName);
bool syncScannerTakesFile(const QString &fileName);
// Listings of Docs, Flows, Tasks/Completed and project folders take only ".md" names.
bool isMarkdownName(const QString &fileName);

} // namespace tw::vault
