#pragma once

#include "ScopeMemory.h"
#include "SyncCrypto.h"
#include "cloud/SyncProgress.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace tw::host {
class FileService;
}
namespace tw::model {
class Clock;
}
namespace tw::cloud {
class BackendClient;
class SyncState;
}

namespace tw::cloud::sync {

class SyncRun;

// What the engine asks of the application each time it acts: where the vault is, which
// workspace is active, who is signed in and a current session token. Each answer is read fresh,
// so a workspace switch or a new vault path is seen by the next sync.
struct SyncEnvironment {
    std::function<QString()> vaultPath; // empty while no vault is open
    std::function<QString()> workspaceId; // empty while none is active
    std::function<QString()> workspaceFolder; // the active workspace's folder in the vault
    std::function<QString()> accountId; // the signed-in user
    std::function<QFuture<std::optional<QString>>()> sessionToken;
    std::function<QString()> deviceName; // names conflict copies; the host name when unset
};

// The workspace's vault sync on this device: enabling it, unlocking and locking it (the key is
// held here, in memory only, and never written, logged or shown), and the full sync that
// "Sync Now" and the scheduler start. Progress goes into the SyncState for the panel and the
// sidebar. Lives on the interface thread; key derivation and cryptography run on workers.
class SyncEngine : public QObject {
    Q_OBJECT
public:
    SyncEngine(BackendClient &backend, host::FileService &files, SyncState &state, const model::Clock &clock,
        SyncEnvironment environment, QObject *parent = nullptr);
    ~SyncEngine() override;

    // Sets sync up for the active workspace and unlocks it with `passphrase`: `done` gets an
    // empty text, or the reason it failed (the state is then unchanged).
    void enable(const QString &passphrase, std::function<void(const QString &error)> done);
    // Derives the key from `passphrase` and the workspace's salt; false when there is no salt
    // or the derivation failed. The passphrase is not checked here: a wrong one makes the next
    // sync fail at the manifest, before anything local changes.
    void unlock(const QString &passphrase, std::function<void(bool ok)> done);
    void lock();
    bool keyHeld() const { return bool(m_key); }

    // Whether a full sync could start now: a key, an open vault and an active workspace.
    bool canSync() const;
    // Syncs the workspace scope (progress into the state; lastSyncAt on success), then the
    // personal scope (progress not shown), then fetches the workspace's status again. `done`
    // says whether the workspace scope succeeded; false at once when no sync could start or one
    // is already under way.
    void fullSync(std::function<void(bool workspaceSynced)> done = {});
    bool running() const { return m_running; }

signals:
    // The key was taken (enable, unlock) or dropped (lock, workspace switch).
    void keyChanged(bool held);

private:
    void setKey(SyncKeyPtr key);
    void runScope(const QString &scope, const QString &token, std::function<void(bool)> done);
    QString conflictLabel() const;

    BackendClient &m_backend;
    host::FileService &m_files;
    SyncState &m_state;
    const model::Clock &m_clock;
    SyncEnvironment m_env;
    SyncKeyPtr m_key;
    // What the runs of each scope remember for the next one, by the scope's record path (which
    // names the vault, the scope and its owner). Dropped with the key.
    QHash<QString, ScopeMemoryPtr> m_memory;
    bool m_running = false;
    QPointer<SyncRun> m_run;
};

} // namespace tw::cloud::sync
