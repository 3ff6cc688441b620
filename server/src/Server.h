#pragma once

#include "Clock.h"
#include "ServerConfig.h"
#include "http/Router.h"

#include <QObject>
#include <memory>

namespace tw::server {

class AgentCatalog;
class AgentsApi;
class Authenticator;
class DevApi;
class ReleaseFeed;
class GenerateInputsApi;
class HttpFront;
class IdentityApi;
class KeyVault;
class KeysApi;
class PasswordHasher;
class RoomServer;
class ProviderProbe;
class Providers;
class SmtpMailer;
class Storage;
class SyncApi;
class SyncBlobFiles;
class SyncFilesApi;
class TaskRunner;
class TasksApi;
class TranscribeApi;
class TokenSigner;
class WorkspaceAccess;
class WorkspacesApi;

// The whole server: opens the data folder (database, key files), loads the catalog, wires the
// APIs into one router and listens.
class Server : public QObject {
    Q_OBJECT
public:
    explicit Server(ServerConfig config, QObject *parent = nullptr);
    ~Server() override;

    // Returns false with `error` set when the data folder, catalog or address is unusable.
    bool start(QString *error);
    quint16 port() const { return m_port; }
    quint16 roomsPort() const { return m_roomsPort; }

    static constexpr const char *kDatabaseFile = "tarnwick.sqlite";
    static constexpr const char *kSigningKeyFile = "token-signing.key";
    static constexpr const char *kKeyEncryptionKeyFile = "provider-keys.kek";
    static constexpr const char *kSyncFolder = "sync"; // the encrypted vault copies

private:
    ServerConfig m_config;
    Clock m_clock;
    Router m_router;
    quint16 m_port = 0;
    quint16 m_roomsPort = 0;
    std::unique_ptr<Storage> m_storage;
    std::unique_ptr<PasswordHasher> m_hasher;
    std::unique_ptr<TokenSigner> m_signer;
    std::unique_ptr<KeyVault> m_vault;
    std::unique_ptr<AgentCatalog> m_catalog;
    std::unique_ptr<Authenticator> m_auth;
    std::unique_ptr<WorkspaceAccess> m_access;
    ProviderProbe *m_probe = nullptr;
    std::unique_ptr<Providers> m_providers;
    std::unique_ptr<SmtpMailer> m_mailer;
    // Before the APIs that hand it work; it waits for its calls when it goes.
    std::unique_ptr<TaskRunner> m_runner;
    std::unique_ptr<IdentityApi> m_identity;
    std::unique_ptr<AgentsApi> m_agents;
    std::unique_ptr<KeysApi> m_keys;
    std::unique_ptr<WorkspacesApi> m_workspaces;
    std::unique_ptr<SyncApi> m_sync;
    std::unique_ptr<SyncBlobFiles> m_syncFiles;
    std::unique_ptr<SyncFilesApi> m_syncFilesApi;
    std::unique_ptr<TasksApi> m_tasks;
    std::unique_ptr<GenerateInputsApi> m_generateInputs;
    std::unique_ptr<TranscribeApi> m_transcribe;
    std::unique_ptr<DevApi> m_dev;
    std::unique_ptr<RoomServer> m_rooms;
    std::unique_ptr<ReleaseFeed> m_releases;
    // Last, so it goes first: its network thread reads the router and hands requests to the
    // APIs above until it stops.
    std::unique_ptr<HttpFront> m_http;
};

} // namespace tw::server
