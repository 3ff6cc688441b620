/*
 * Encrypts and decrypts secrets with libsodium's XChaCha20-Poly1305 under one fixed key. seal
 * prepends a fresh random nonce to the ciphertext and tag, then base64-encodes the lot behind a
 * version prefix. open checks that prefix, splits the nonce back off and decrypts, and the same
 * boundTo must be passed to both calls.
 */
#include "KeyVault.h"

#include <sodium.h>

namespace tw::server {

namespace {
// Prefix marking this sealed layout; open rejects any string that does not start with it.
constexpr char kVersion[] = "v1:";
constexpr size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;

const unsigned char *bytes(const std::string &s)
{
    return reinterpret_cast<const unsigned char *>(s.data());
}
} // namespace

KeyVault::KeyVault(QByteArray keyEncryptionKey)
    : m_kek(std::move(keyEncryptionKey))
{
    Q_ASSERT(m_kek.size() == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
}

std::string KeyVault::seal(const std::string &secret, const std::string &boundTo) const
{
    // One buffer holds nonce, ciphertext and tag in that order, and the ciphertext is as long as
    // the secret: a 10-byte secret gives 24 + 10 + 16 = 50 bytes.
    QByteArray out(int(kNonceBytes + secret.size() + kTagBytes), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, kNonceBytes);
    unsigned long long cipherLength = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + kNonceBytes, &cipherLength, bytes(secret),
        secret.size(), bytes(boundTo), boundTo.size(), nullptr, nonce,
        reinterpret_cast<const unsigned char *>(m_kek.constData()));
    return kVersion + out.toBase64().toStdString();
}

std::optional<std::string> KeyVault::open(const std::string &sealed, const std::string &boundTo) const
{
    if (sealed.rfind(kVersion, 0) != 0)
        return std::nullopt;
    const auto decoded
        = QByteArray::fromBase64Encoding(QByteArray::fromStdString(sealed.substr(sizeof(kVersion) - 1)),
            QByteArray::AbortOnBase64DecodingErrors);
    // Anything shorter than nonce plus tag cannot hold even an empty secret.
    if (!decoded || size_t((*decoded).size()) < kNonceBytes + kTagBytes)
        return std::nullopt;
    const auto *nonce = reinterpret_cast<const unsigned char *>((*decoded).constData());
    const size_t cipherLength = size_t((*decoded).size()) - kNonceBytes;
    std::string secret(cipherLength - kTagBytes, '\0');
    unsigned long long secretLength = 0;
    // Fails on a wrong key, on any altered byte, or on a boundTo that differs from the one used
    // when sealing.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char *>(secret.data()),
            &secretLength, nullptr, nonce + kNonceBytes, cipherLength, bytes(boundTo), boundTo.size(), nonce,
            reinterpret_cast<const unsigned char *>(m_kek.constData()))
        != 0)
        return std::nullopt;
    secret.resize(size_t(secretLength));
    return secret;
}

} // namespace tw::server
