#pragma once

#include "host/FolderWatch.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace tw::stores {
class Stores;
}

namespace tw::vault {

struct WatchedPath;

// Brings files that other programs change in the vault into the stores while the application
// runs. Changes arrive from a recursive folder watch 500 ms after the last one; each changed
// path goes to the handler of the workspace folder it lies in (Projects, Flows or Docs), and
// every notification with a path outside keelhouse tells the sync engine (`onVaultChange`).
//
// The file wins on the fields each handler compares; everything else stays as the stores have
// it. A file the application wrote itself comes back equal to its record and changes nothing.
//
// Files are read on the stores' file worker, in order with the stores' own writes, so a read
// never sees a file older than what the application last started writing. A record the
// application changes while its file is being read keeps that change, and the file is read
// again once the application's write has landed.
//
// Removals wait: a project whose folder is gone, a template whose file is gone and a task whose
// file was deleted are removed only when they are still gone a grace period later (a sync tool
// or an editor replacing a file makes it vanish for a moment), and only while their workspace's
// folder is there (a workspace folder moved away or replaced as a whole removes nothing). A project
// whose file turned up in another folder is moved there, not removed.
//
// Notifications are handled one after the other; the interface thread does only the comparing
// and the store updates, in slices, so a burst of thousands of files never blocks it for long.
// Lives on the UI thread.
class VaultWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int debounceMs = 500;
    static constexpr int defaultRemovalGraceMs = 1500;

    explicit VaultWatcher(stores::Stores &stores, QObject *parent = nullptr);
    ~VaultWatcher() override;

    // Applies to the next start(); tests force the polling engine with it.
    void setEngine(host::FolderWatch::Engine engine) { m_engine = engine; }
    void setRemovalGraceMs(int ms) { m_graceMs = ms; }
    // Called once per notification that changed something in the vault outside keelhouse.
    void setOnVaultChange(std::function<void()> onVaultChange) { m_onVaultChange = std::move(onVaultChange); }

    // Watches the vault at `root`; nothing happens when the folder does not exist. Replaces a
    // watch started before. False when the watch could not start.
    bool start(const QString &root);
    void stop();
    bool isRunning() const { return m_watch.isRunning(); }
    const QString &root() const { return m_root; }

    // True while nothing is queued, being read or waiting out its grace period.
    bool isIdle() const;

signals:
    // The watch is in place (after start()).
    void ready();
    // Everything noticed so far has been handled.
    void idle();

private:
    struct Job; // one notification's paths, as handled together
    struct ReadResult;

    void onChanged(const QList<host::WatchEvent> &events);
    void startNext();
    // On the file worker: places the job's paths, looks for missing folders and files, reads.
    static void readChanges(const QString &root, const Job &job, ReadResult &result);
    void handleRead(const std::shared_ptr<Job> &job, const std::shared_ptr<ReadResult> &read, qsizetype from);
    void finishJob(const std::shared_ptr<ReadResult> &read);
    void checkRemovals();
    void trackLocalChanges();
    void localChange(const QString &key);
    bool changedSince(const QString &key, quint64 serial) const;
    void maybeIdle();

    stores::Stores &m_stores;
    host::FolderWatch m_watch;
    host::FolderWatch::Engine m_engine = host::FolderWatch::Engine::Native;
    std::function<void()> m_onVaultChange;
    QString m_root;
    quint64 m_generation = 0; // so work of an earlier start is dropped

    QList<std::shared_ptr<Job>> m_queue;
    bool m_busy = false;

    // Removals waiting out their grace period, by key ("project:", "template:" or "task:" and
    // the id): the folder or file whose absence they wait on, and since when.
    struct PendingRemoval {
        QString path;
        qint64 sinceMs = 0;
    };
    QHash<QString, PendingRemoval> m_removals;
    QTimer m_graceTimer;
    int m_graceMs = defaultRemovalGraceMs;
    bool m_checkingRemovals = false;

    // Changes the application made itself, by record: a serial per key, bumped on each change.
    quint64 m_serial = 0;
    quint64 m_resetSerial = 0;
    QHash<QString, quint64> m_localChanges;
    bool m_applying = false; // the watcher's own store updates are not the application's
};

} // namespace tw::vault
