/*
 * Drives vault sync for the active workspace: it holds the current key, derives one from a
 * passphrase on a worker thread for enable and unlock, and runs full syncs. A full sync fetches a
 * session token and runs the workspace scope, then the personal scope only if that succeeded, each
 * as a SyncRun; then it refreshes the server's sync status. m_running keeps runs from overlapping,
 * and each asynchronous step rechecks that the workspace and key are still current before acting.
 * Per-scope ScopeMemory is kept between runs and dropped whenever the key changes.
 */
#include "SyncEngine.h"

#include "SyncRun.h"
#include "cloud/BackendClient.h"
#include "cloud/SyncState.h"
#include "model/records/Clock.h"

#include <QFutureWatcher>
#include <QSysInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace tw::cloud::sync {

namespace {

const QString workspaceScopeName = QStringLiteral("workspace");
const QString personalScopeName = QStringLiteral("personal");
// The personal scope is always rooted at this folder name; the workspace scope's folder comes from
// the environment.
const QString personalFolder = QStringLiteral("Personal");

// Calls `use` with the provider's token, or nothing when the provider fails or has none.
void withToken(QObject *context, const std::function<QFuture<std::optional<QString>>()> &provider,
    std::function<void(std::optional<QString>)> use)
{
    // No provider counts as no token, reported at once.
    if (!provider) {
        use(std::nullopt);
        return;
    }
    // Parented to the context so it dies with it; finished is connected before the future is set,
    // so a future that is already done is not missed.
    auto *watcher = new QFutureWatcher<std::optional<QString>>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, use = std::move(use)] {
        watcher->deleteLater();
        const auto future = watcher->future();
        std::optional<QString> token;
        // A canceled future, or one that produced no result, is treated as no token.
        if (!future.isCanceled() && future.resultCount() > 0)
            token = future.result();
        use(token);
    });
    watcher->setFuture(provider());
}

} // namespace

SyncEngine::SyncEngine(BackendClient &backend, host::FileService &files, SyncState &state,
    const model::Clock &clock, SyncEnvironment environment, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_files(files)
    , m_state(state)
    , m_clock(clock)
    , m_env(std::move(environment))
{
    // A key belongs to one workspace: switching drops it (the next workspace starts locked).
    connect(&m_state, &SyncState::workspaceReset, this, [this] { setKey(nullptr); });
}

SyncEngine::~SyncEngine() = default;

void SyncEngine::setKey(SyncKeyPtr key)
{
    // Kept so that clearing an already empty key emits nothing.
    const bool was = bool(m_key);
    // Any different key, including null, drops every scope's memory.
    if (key != m_key)
        m_memory.clear(); // the remembered manifests belong to the key they were read with
    m_key = std::move(key);
    m_state.setKeyHeld(bool(m_key));
    // Emitted on every transition and on every set of a non-null key, even the same one; clearing
    // an already empty key stays silent.
    if (was != bool(m_key) || m_key)
        emit keyChanged(bool(m_key));
}

void SyncEngine::enable(const QString &passphrase, std::function<void(const QString &)> done)
{
    // A missing workspace provider counts as no workspace.
    const QString workspaceId = m_env.workspaceId ? m_env.workspaceId() : QString();
    if (workspaceId.isEmpty()) {
        done(QStringLiteral("No workspace is active."));
        return;
    }
    // The server's setup call returns the workspace's salt; a failed call passes its error message
    // straight to done.
    m_backend.sync().setup(workspaceId).then(this, [=, this](const Reply<QString> &reply) {
        if (!reply) {
            done(reply.error().message());
            return;
        }
        const QString salt = reply.value();
        // PBKDF2 with 210,000 iterations runs off the interface thread; the continuation runs back
        // on this object's thread.
        QtConcurrent::run(&SyncCrypto::deriveKey, passphrase, salt).then(this, [=, this](SyncKeyPtr key) {
            if (!key) {
                done(QStringLiteral("Key derivation failed."));
                return;
            }
            // The workspace may have changed while the key was derived; it is not this one's.
            if ((m_env.workspaceId ? m_env.workspaceId() : QString()) != workspaceId) {
                done(QStringLiteral("The workspace changed."));
                return;
            }
            // The status is set locally so the panel turns active without waiting for a server
            // status refresh.
            SyncServerStatus status;
            status.configured = true;
            status.enabled = true;
            status.salt = salt;
            m_state.setServerStatus(status);
            setKey(std::move(key));
            done(QString());
        });
    });
}

void SyncEngine::unlock(const QString &passphrase, std::function<void(bool)> done)
{
    // Without a known salt there is nothing to derive from, so the caller gets false.
    const auto salt = m_state.salt();
    if (!salt || salt->isEmpty()) {
        done(false);
        return;
    }
    const QString workspaceId = m_state.workspaceId();
    QtConcurrent::run(&SyncCrypto::deriveKey, passphrase, *salt).then(this, [=, this](SyncKeyPtr key) {
        // The workspace id captured before derivation is compared, so a key derived for a
        // workspace left meanwhile is thrown away.
        if (!key || m_state.workspaceId() != workspaceId) {
            done(false);
            return;
        }
        setKey(std::move(key));
        done(true);
    });
}

void SyncEngine::lock()
{
    setKey(nullptr);
}

bool SyncEngine::canSync() const
{
    // Needs a key, a non-empty vault path and a non-empty workspace id; a missing provider counts
    // as empty.
    return m_key && m_env.vaultPath && !m_env.vaultPath().isEmpty() && m_env.workspaceId
        && !m_env.workspaceId().isEmpty();
}

QString SyncEngine::conflictLabel() const
{
    QString device = m_env.deviceName ? m_env.deviceName() : QSysInfo::machineHostName();
    // The label becomes part of a file name: no separators or characters other systems refuse.
    for (QChar &c : device) {
        // Every character but letters, digits, '-', '_' and space becomes '-': "Desk:PC/2" becomes
        // "Desk-PC-2".
        if (!(c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u' '))
            c = u'-';
    }
    if (device.trimmed().isEmpty())
        device = QStringLiteral("this device");
    // A blank name falls back to a fixed text; the result is the trimmed name, a space, and the
    // clock's today() text.
    return device.trimmed() + u' ' + m_clock.today();
}

void SyncEngine::fullSync(std::function<void(bool)> done)
{
    if (!done)
        done = [](bool) {};
    // Refused while a run is in progress or when sync is not possible; done is still called, with
    // false.
    if (m_running || !canSync()) {
        done(false);
        return;
    }
    m_running = true;
    withToken(this, m_env.sessionToken, [this, done](std::optional<QString> token) {
        // canSync is checked again because the key or workspace may have gone while the token was
        // fetched; m_running is cleared on each exit path.
        if (!token || token->isEmpty() || !canSync()) {
            m_running = false;
            done(false);
            return;
        }
        const QString workspaceId = m_env.workspaceId();
        runScope(workspaceScopeName, *token, [this, token, workspaceId, done](bool workspaceOk) {
            // The last-sync time follows only the workspace scope's result.
            if (workspaceOk)
                m_state.setLastSyncAt(m_clock.nowIso());
            // Refreshes the server status for the captured workspace and applies it only if that
            // workspace is still active, then ends the run with the workspace result; the personal
            // scope's result is ignored.
            const auto finish = [this, workspaceId, done, workspaceOk] {
                m_backend.sync()
                    .status(workspaceId)
                    .then(
                        this, [this, workspaceId, done, workspaceOk](const Reply<SyncServerStatus> &status) {
                            if (status && m_state.workspaceId() == workspaceId)
                                m_state.setServerStatus(status.value());
                            m_running = false;
                            done(workspaceOk);
                        });
            };
            // A failed workspace scope ends the run here, with no personal scope and no status
            // refresh.
            if (!workspaceOk || !canSync()) {
                m_running = false;
                done(false);
                return;
            }
            // The personal scope starts only after the workspace scope has finished, so one
            // SyncRun runs at a time.
            runScope(personalScopeName, *token, [finish](bool) { finish(); });
        });
    });
}

void SyncEngine::runScope(const QString &scope, const QString &token, std::function<void(bool)> done)
{
    SyncRunRequest request;
    request.scope = scope;
    request.workspaceId = m_env.workspaceId();
    // The workspace scope uses the environment's folder, or an empty one when none is provided;
    // the personal scope always uses its fixed folder.
    request.rootFolder = scope == workspaceScopeName
        ? (m_env.workspaceFolder ? m_env.workspaceFolder() : QString())
        : personalFolder;
    request.vaultPath = m_env.vaultPath();
    request.key = m_key;
    request.token = token;
    request.tokenSource = m_env.sessionToken;
    request.accountId = m_env.accountId ? m_env.accountId() : QString();
    request.conflictLabel = conflictLabel();
    request.nowIso = m_clock.nowIso();
    // Memory is keyed by the scope's synced-manifest path; operator[] adds an empty slot, which is
    // filled on first use.
    ScopeMemoryPtr &memory = m_memory[SyncRun::syncedManifestPath(request)];
    if (!memory)
        memory = std::make_shared<ScopeMemory>();
    request.memory = memory;
    SyncRun::ProgressSink sink;
    // Only the workspace scope reports progress to the shared state, and only while its workspace
    // is current or none is set; the personal scope runs without a status line.
    if (scope == workspaceScopeName) {
        const QString workspaceId = request.workspaceId;
        sink = [this, workspaceId](const SyncProgress &progress) {
            if (m_state.workspaceId() == workspaceId || m_state.workspaceId().isEmpty())
                m_state.setStatus(progress);
        };
    }
    auto *run = new SyncRun(m_backend, m_files, std::move(request), std::move(sink), this);
    m_run = run;
    // The run is parented to the engine and deleted once control returns to the event loop after
    // it finishes; done gets its result first.
    connect(run, &SyncRun::finished, this, [run, done](bool ok, const QString &) {
        run->deleteLater();
        done(ok);
    });
    run->start();
}

} // namespace tw::cloud::sync
