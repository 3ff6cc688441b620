#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace tw::cloud::sync {

// The AES-256-GCM key a workspace's sync passphrase and salt derive. It lives in memory only:
// nothing reads its bytes but the cipher below (no accessor, no streaming, no QDebug), and they
// are wiped when the last holder lets go. Shared as `SyncKeyPtr` so a worker thread can use it
// while the interface thread drops it (Lock).
class SyncKey {
public:
    ~SyncKey();
    SyncKey(const SyncKey &) = delete;
    SyncKey &operator=(const SyncKey &) = delete;

    static constexpr int kBytes = 32;

private:
    explicit SyncKey(QByteArray bytes);
    QByteArray m_bytes;

    friend class SyncCrypto;
};
using SyncKeyPtr = std::shared_ptr<const SyncKey>;

// The sync engine's cryptography, on OpenSSL 3. Every function is pure and thread-safe: the
// key derivation and the per-file work run on worker threads, never on the interface thread.
class SyncCrypto {
public:
    static constexpr int kIterations = 210000;
    static constexpr int kIvBytes = 12;
    static constexpr int kTagBytes = 16;

    // PBKDF2-HMAC-SHA-256 of the trimmed passphrase (UTF-8) with the salt's hex text decoded to
    // bytes. Nothing for a salt that is not hex of whole bytes, or when OpenSSL fails.
    static SyncKeyPtr deriveKey(const QString &passphrase, const QString &saltHex);

    // A fresh random 12-byte IV, then the ciphertext with its 16-byte tag appended; no AAD.
    static QByteArray encrypt(const SyncKey &key, const QByteArray &plaintext);
    // The plaintext, or nothing when the blob is too short or fails authentication (a wrong key,
    // a flipped bit, a truncated or swapped blob).
    static std::optional<QByteArray> decrypt(const SyncKey &key, const QByteArray &blob);

    // Lower-case hex SHA-256.
    static QString sha256Hex(const QByteArray &bytes);
    // The identifier of a synchronised file: the hex SHA-256 of its path relative to the
    // scope's root ("Projects/a.md"), so the server never sees a path.
    static QString fileId(const QString &relativePath) { return sha256Hex(relativePath.toUtf8()); }
    // Exactly 64 lower-case hex characters.
    static bool isFileId(QStringView text);

    // For tests and the node cross-check: a key from raw bytes (32 of them).
    static SyncKeyPtr keyFromBytes(const QByteArray &bytes);
};

} // namespace tw::cloud::sync
