#pragma once

#include "host/Result.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QThread;

namespace tw::host {

class FolderWatchWorker;

// One change notification: what happened and to which absolute paths.
struct WatchEvent {
    enum class Kind { Create, Modify, Remove, Access, Any, Other };
    Kind kind = Kind::Any;
    QStringList paths;

    bool operator==(const WatchEvent &other) const = default;
};

QString watchEventKindName(WatchEvent::Kind kind); // "create", "modify", "remove", "access", "any", "other"

// Watches files and folders (recursively when asked, including folders created later) and
// delivers the changes on the UI thread. Changes are collected until the debounce delay passes
// without a new one and then delivered together in one `changed` signal: one event per kind,
// in the order the kinds first occurred, each path listed once. Under a steady stream of
// changes a delivery still happens at least every five delays.
//
// The watch runs on a thread of its own. It ends with stop() or when the object is destroyed;
// nothing is delivered after that.
class FolderWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultDebounceMs = 2000;

    // How changes are noticed. Native is Linux's inotify, which sees every change; elsewhere it
    // is the same as System. System and Polling compare folder snapshots when Qt's file system
    // watcher reports a change, with the system's engine or by looking at intervals (the only
    // way on file systems without notifications).
    enum class Engine { Native, System, Polling };

    explicit FolderWatch(QObject *parent = nullptr);
    ~FolderWatch() override;

    // Applies to the next start().
    void setEngine(Engine engine) { m_engine = engine; }

    // Starts watching `paths` (absolute, inside the file scope, existing). Fails with an error
    // and watches nothing when a path is refused or the system cannot watch; replaces a
    // previous watch of this object.
    Status start(const QStringList &paths, bool recursive = true, int debounceMs = defaultDebounceMs);
    // Folders with one of these names (at any depth) are neither watched nor reported; applies
    // to the next start(). The vault watch leaves out "keelhouse", where the index database
    // writes all the time.
    void setExcludedFolderNames(const QStringList &names) { m_excludedNames = names; }
    void stop();
    bool isRunning() const { return m_thread != nullptr; }

signals:
    // Every path given to start() is watched from now on (emitted once per start).
    void ready();
    void changed(const QList<tw::host::WatchEvent> &events);

private:
    void deliver(quint64 generation, const QList<tw::host::WatchEvent> &events);

    QThread *m_thread = nullptr;
    FolderWatchWorker *m_worker = nullptr;
    quint64 m_generation = 0;
    QStringList m_excludedNames;
    Engine m_engine = Engine::Native;
};

} // namespace tw::host
