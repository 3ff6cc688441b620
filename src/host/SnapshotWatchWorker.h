#pragma once

#include "host/FolderWatchWorker.h"

#include <QDateTime>
#include <QHash>

class QFileSystemWatcher;

namespace tw::host {

// Changes as Qt's QFileSystemWatcher reports them, which works on every system and whichever
// engine Qt picks there (inotify, kqueue, FSEvents, ReadDirectoryChanges, or polling). Those
// engines only say that a folder's entries or a file changed, so each watched folder keeps a
// snapshot of its entries and a change is what differs from it: new names are created, missing
// ones removed, files with another size or time modified. A file that comes and goes between
// two looks is not seen.
class SnapshotWatchWorker : public FolderWatchWorker {
public:
    // `polling` makes Qt check the files at intervals instead of asking the system to report.
    SnapshotWatchWorker(
        QStringList roots, bool recursive, int debounceMs, QStringList excludedNames, bool polling);

protected:
    void watchRoots() override;

private:
    struct Entry {
        bool isFolder = false;
        qint64 size = 0;
        QDateTime modified;
    };
    using Listing = QHash<QString, Entry>; // name -> entry

    void folderChanged(const QString &folder);
    void fileChanged(const QString &path);
    // Watches `folder` and, when recursive, the folders below; `reportContents` records what is
    // found there as created (entries made before the watch existed).
    void addTree(const QString &folder, bool reportContents);
    void dropTree(const QString &folder);
    Listing list(const QString &folder) const;

    const bool m_polling;
    QFileSystemWatcher *m_watcher = nullptr;
    QHash<QString, Listing> m_folders; // watched folder -> its entries when last looked at
};

} // namespace tw::host
