#pragma once

#include <QByteArray>
#include <optional>
#include <string>

namespace tw::server {

// Seals provider API keys for storage with XChaCha20-Poly1305 under the key-encryption key
// from the data folder. The key's row id is bound in as associated data, so a sealed key
// copied onto another row does not open.
class KeyVault {
public:
    explicit KeyVault(QByteArray keyEncryptionKey); // 32 bytes

    // "v1:" followed by base64 of nonce and ciphertext.
    std::string seal(const std::string &secret, const std::string &boundTo) const;
    std::optional<std::string> open(const std::string &sealed, const std::string &boundTo) const;

private:
    QByteArray m_kek;
};

} // namespace tw::server
