#pragma once

#include "SyncCrypto.h"
#include "SyncManifest.h"
#include "VaultScan.h"

#include <QByteArray>

#include <memory>
#include <optional>

namespace tw::cloud::sync {

// What a device remembers of one scope between its sync runs, in memory only (the sync engine
// keeps one per scope and drops them all when the key goes), so that a run with little to do
// does little: with 10,000 notes the manifest is 2.5 MB to fetch, decrypt and parse, the
// device's record as large to read, and the notes 20 MB to hash.
struct ScopeMemory {
    // The server's manifest as this device last read or wrote it, its version, and the key it
    // was authenticated with. Only a run with that same key asks the server to skip sending an
    // unchanged manifest: a new key (a new unlock) reads and decrypts it again, which is what
    // shows a wrong passphrase.
    std::weak_ptr<const SyncKey> remoteKey;
    QByteArray remoteVersion;
    SyncManifest remote;

    bool holdsRemoteFor(const SyncKeyPtr &key) const
    {
        return key && !remoteVersion.isEmpty() && remoteKey.lock() == key;
    }
    void rememberRemote(const SyncKeyPtr &key, const QByteArray &version, const SyncManifest &manifest)
    {
        remoteKey = key;
        remoteVersion = version;
        remote = manifest;
    }
    void forgetRemote()
    {
        remoteKey.reset();
        remoteVersion.clear();
        remote = {};
    }

    // The device's record of its last agreement with the server, as last read or written, and
    // its file's stamp then: a record file with another stamp is read again.
    std::optional<SyncManifest> synced;
    FileStamp syncedStamp;

    // The hashes of the last scan of the scope's folder.
    ScanMemory scan;
};

using ScopeMemoryPtr = std::shared_ptr<ScopeMemory>;

} // namespace tw::cloud::sync
