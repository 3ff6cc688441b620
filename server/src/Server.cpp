/*
 * Builds and starts the whole server. start initialises libcurl and libsodium, loads or creates
 * the two key files in the data folder, and opens the SQLite database and the agent catalog. It
 * then constructs the services and API objects, registers their routes on the shared router, and
 * opens the rooms listener and the HTTP front last. Any failing step leaves a message in error and
 * returns false, and members built so far stay in place. The destructor shuts the HTTP front down
 * before the rooms server.
 */
#include "Server.h"

#include "agents/AgentCatalog.h"
#include "agents/ProviderProbe.h"
#include "agents/TaskRunner.h"
#include "api/AgentsApi.h"
#include "api/Authenticator.h"
#include "api/DevApi.h"
#include "api/GenerateInputsApi.h"
#include "api/IdentityApi.h"
#include "api/KeysApi.h"
#include "api/SyncApi.h"
#include "api/TasksApi.h"
#include "api/TranscribeApi.h"
#include "api/WorkspaceAccess.h"
#include "api/WorkspacesApi.h"
#include "http/HttpFront.h"
#include "mail/SmtpMailer.h"
#include "providers/Providers.h"
#include "rooms/RoomServer.h"
#include "security/KeyVault.h"
#include "security/PasswordHasher.h"
#include "security/SecretFile.h"
#include "security/TokenSigner.h"
#include "storage/SqliteStorage.h"
#include "sync/SyncBlobFiles.h"
#include "sync/SyncFilesApi.h"
#include "updates/ReleaseFeed.h"

#include <QDir>
#include <curl/curl.h>
#include <sodium.h>

namespace tw::server {

Server::Server(ServerConfig config, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
{
}

Server::~Server()
{
    // The HTTP front goes before the rooms server; the remaining members are destroyed in reverse
    // declaration order after this body.
    m_http.reset();
    m_rooms.reset();
}

// error must not be null, since every failure path writes through it or hands it on.
bool Server::start(QString *error)
{
    // libcurl's global set-up is not thread-safe: done here, before any worker starts.
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        *error = QStringLiteral("libcurl could not be initialised");
        return false;
    }
    // sodium_init returns a negative value only on failure, so an already initialised library
    // counts as success.
    if (sodium_init() < 0) {
        *error = QStringLiteral("libsodium could not be initialised");
        return false;
    }
    const QDir data(m_config.dataDir);
    // The data folder is set up before any secret is written into it.
    if (!SecretFile::ensurePrivateFolder(data.absolutePath(), error))
        return false;
    // Both secrets are 32 bytes; an empty key counts as failure, and error is passed to
    // loadOrCreate rather than overwritten here.
    const QByteArray signingKey = SecretFile::loadOrCreate(data.filePath(kSigningKeyFile), 32, error);
    if (signingKey.isEmpty())
        return false;
    const QByteArray kek = SecretFile::loadOrCreate(data.filePath(kKeyEncryptionKeyFile), 32, error);
    if (kek.isEmpty())
        return false;
    try {
        // A database that cannot be opened throws, and the exception text becomes the error
        // message.
        m_storage
            = std::make_unique<SqliteStorage>(QFile::encodeName(data.filePath(kDatabaseFile)).toStdString());
    } catch (const std::exception &e) {
        *error = QStringLiteral("cannot open the database: %1").arg(QString::fromStdString(e.what()));
        return false;
    }
    m_catalog = std::make_unique<AgentCatalog>();
    // An empty catalogPath falls back to the built-in catalog.
    if (!m_catalog->load(
            m_config.catalogPath.isEmpty() ? AgentCatalog::builtInPath() : m_config.catalogPath, error))
        return false;

    m_hasher = std::make_unique<PasswordHasher>();
    m_signer = std::make_unique<TokenSigner>(signingKey);
    m_vault = std::make_unique<KeyVault>(kek);
    // Objects that hold references are built after what they refer to, and all of them share the
    // single m_clock.
    m_auth = std::make_unique<Authenticator>(m_storage->users(), *m_signer, m_clock);
    m_access = std::make_unique<WorkspaceAccess>(m_storage->workspaces());
    // m_probe is a raw pointer with this server as its QObject parent, so Qt deletes it along with
    // the server.
    m_probe = new ProviderProbe(m_config.anthropicBaseUrl, m_config.openaiBaseUrl, this);
    const AgentSettings &agents = m_config.agents;
    m_providers = std::make_unique<Providers>(m_config.anthropicBaseUrl.toString().toStdString(),
        agents.anthropicModel, m_config.openaiBaseUrl.toString().toStdString(), agents.openaiModel,
        agents.maxTokens);
    m_mailer = std::make_unique<SmtpMailer>(m_config.smtp, m_clock);
    try {
        m_runner = std::make_unique<TaskRunner>(
            m_storage->tasks(), m_storage->keys(), *m_vault, *m_catalog, *m_providers, m_clock, agents);
        // A throw from constructing or starting the runner aborts start.
        m_runner->start();
    } catch (const std::exception &e) {
        *error = QStringLiteral("cannot start the agent runner: %1").arg(QString::fromStdString(e.what()));
        return false;
    }

    m_identity = std::make_unique<IdentityApi>(m_storage->users(), *m_hasher, *m_signer, *m_auth, m_clock,
        IdentityApi::Settings { m_config.accessTokenTtlSec, m_config.sessionTtlDays });
    // Identity routes are registered twice: once without a prefix and once under /clerk-proxy.
    m_identity->registerRoutes(m_router, QString());
    m_identity->registerRoutes(m_router, QStringLiteral("/clerk-proxy"));
    m_agents = std::make_unique<AgentsApi>(*m_catalog, *m_auth);
    m_agents->registerRoutes(m_router);
    m_keys = std::make_unique<KeysApi>(m_storage->keys(), *m_vault, *m_probe, *m_auth, m_clock);
    m_keys->registerRoutes(m_router);
    m_workspaces
        = std::make_unique<WorkspacesApi>(m_storage->workspaces(), *m_auth, *m_access, m_clock, *m_mailer);
    m_workspaces->registerRoutes(m_router);
    m_sync = std::make_unique<SyncApi>(m_storage->sync(), *m_auth, *m_access, m_clock);
    m_sync->registerRoutes(m_router);
    m_syncFiles = std::make_unique<SyncBlobFiles>(data.filePath(QString::fromLatin1(kSyncFolder)));
    m_syncFilesApi
        = std::make_unique<SyncFilesApi>(m_storage->sync(), *m_syncFiles, *m_auth, *m_access, m_clock);
    m_syncFilesApi->registerRoutes(m_router);
    m_tasks = std::make_unique<TasksApi>(
        m_storage->tasks(), m_storage->keys(), *m_catalog, *m_runner, *m_auth, m_clock);
    // devRoutes also decides whether TasksApi registers its development routes.
    m_tasks->registerRoutes(m_router, m_config.devRoutes);
    m_generateInputs = std::make_unique<GenerateInputsApi>(
        m_storage->keys(), *m_vault, *m_providers, *m_auth, agents.retry);
    m_generateInputs->registerRoutes(m_router);
    m_transcribe = std::make_unique<TranscribeApi>(
        m_storage->keys(), *m_vault, m_config.openaiBaseUrl.toString().toStdString(), *m_auth);
    m_transcribe->registerRoutes(m_router);
    // DevApi, which can move the shared clock, exists only when devRoutes is set.
    if (m_config.devRoutes) {
        m_dev = std::make_unique<DevApi>(m_clock, *m_auth);
        m_dev->registerRoutes(m_router);
    }
    // Release routes exist only when a releases folder is configured.
    if (!m_config.releasesDir.isEmpty()) {
        m_releases = std::make_unique<ReleaseFeed>(m_config.releasesDir);
        m_releases->registerRoutes(m_router);
    }

    m_rooms = std::make_unique<RoomServer>(m_storage->rooms(), *m_auth, *m_access, m_config.rooms);
    // A port of 0 means listening failed; the text already in error is appended after the address
    // and port.
    m_roomsPort = m_rooms->listen(m_config.roomsAddress, m_config.roomsPort, error);
    if (m_roomsPort == 0) {
        *error = QStringLiteral("cannot listen for rooms on %1:%2: %3")
                     .arg(m_config.roomsAddress.toString())
                     .arg(m_config.roomsPort)
                     .arg(*error);
        return false;
    }

    // The HTTP front is created last, so no request is served before every route and the rooms
    // server are in place.
    m_http = std::make_unique<HttpFront>(m_router, m_config.http);
    m_port = m_http->listen(m_config.listenAddress, m_config.port, error);
    if (m_port == 0) {
        *error = QStringLiteral("cannot listen on %1:%2: %3")
                     .arg(m_config.listenAddress.toString())
                     .arg(m_config.port)
                     .arg(*error);
        return false;
    }
    return true;
}

} // namespace tw::server
