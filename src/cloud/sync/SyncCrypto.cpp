/*
 * Implements the sync key and the cipher functions on OpenSSL: PBKDF2-HMAC-SHA-256 key derivation,
 * AES-256-GCM sealing into one blob of IV, ciphertext and tag, and SHA-256 hex digests for file
 * ids. A key's bytes reach OpenSSL only inside encrypt and decrypt and are wiped when the key is
 * destroyed. deriveKey wipes its temporary secrets before it returns.
 */
#include "SyncCrypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

namespace tw::cloud::sync {

namespace {

// Frees the cipher context on every return path, including the early failure returns in encrypt
// and decrypt.
struct CipherContext {
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

const unsigned char *bytesOf(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

unsigned char *bytesOf(QByteArray &data)
{
    return reinterpret_cast<unsigned char *>(data.data());
}

} // namespace

SyncKey::SyncKey(QByteArray bytes)
    : m_bytes(std::move(bytes))
{
}

SyncKey::~SyncKey()
{
    OPENSSL_cleanse(m_bytes.data(), size_t(m_bytes.size()));
}

SyncKeyPtr SyncCrypto::keyFromBytes(const QByteArray &bytes)
{
    // Any length but exactly 32 bytes gives no key.
    if (bytes.size() != SyncKey::kBytes)
        return nullptr;
    QByteArray copy(bytes.constData(), bytes.size()); // a buffer of its own, wiped with the key
    return SyncKeyPtr(new SyncKey(std::move(copy)));
}

SyncKeyPtr SyncCrypto::deriveKey(const QString &passphrase, const QString &saltHex)
{
    // The salt must be non-empty hex of whole bytes; upper-case digits pass because each is
    // lowered first, but "abc" (odd length) or "0g" is refused.
    if (saltHex.isEmpty() || saltHex.size() % 2 != 0)
        return nullptr;
    for (QChar c : saltHex) {
        const char16_t u = c.toLower().unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f')))
            return nullptr;
    }
    const QByteArray salt = QByteArray::fromHex(saltHex.toLatin1());
    // Trimmed here as well, so a passphrase with surrounding spaces derives the same key as
    // without them.
    QByteArray secret = passphrase.trimmed().toUtf8();
    QByteArray key(SyncKey::kBytes, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), bytesOf(salt), int(salt.size()),
        kIterations, EVP_sha256(), int(key.size()), bytesOf(key));
    // The passphrase copy is wiped whether or not derivation succeeded.
    OPENSSL_cleanse(secret.data(), size_t(secret.size()));
    if (ok != 1) {
        OPENSSL_cleanse(key.data(), size_t(key.size()));
        return nullptr;
    }
    return SyncKeyPtr(new SyncKey(std::move(key)));
}

QByteArray SyncCrypto::encrypt(const SyncKey &key, const QByteArray &plaintext)
{
    // GCM adds no padding, so the blob is exactly 12 + n + 16 bytes: a 100-byte plaintext seals to
    // 128 bytes, with the IV written first, in place.
    QByteArray blob(kIvBytes + plaintext.size() + kTagBytes, '\0');
    unsigned char *iv = bytesOf(blob);
    if (RAND_bytes(iv, kIvBytes) != 1)
        return {};
    CipherContext c;
    int written = 0;
    int tail = 0;
    unsigned char *out = iv + kIvBytes;
    // Cipher, IV length, then key and IV, in OpenSSL's two-step init order; any failing step
    // returns an empty array, never a partial blob.
    if (!c.ctx || EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kIvBytes, nullptr) != 1
        || EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, bytesOf(key.m_bytes), iv) != 1
        || EVP_EncryptUpdate(c.ctx, out, &written, bytesOf(plaintext), int(plaintext.size())) != 1
        || EVP_EncryptFinal_ex(c.ctx, out + written, &tail) != 1
        || EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kTagBytes, out + written + tail) != 1)
        return {};
    return blob;
}

std::optional<QByteArray> SyncCrypto::decrypt(const SyncKey &key, const QByteArray &blob)
{
    // Anything shorter than 28 bytes cannot hold an IV and a tag.
    if (blob.size() < kIvBytes + kTagBytes)
        return std::nullopt;
    const auto *iv = bytesOf(blob);
    const int cipherBytes = int(blob.size()) - kIvBytes - kTagBytes;
    // The tag is copied out because setting it takes a writable pointer.
    QByteArray tag = blob.right(kTagBytes);
    QByteArray plain(cipherBytes, '\0');
    CipherContext c;
    int written = 0;
    int tail = 0;
    // The tag is set after the ciphertext is fed and is checked by the final call: a wrong key or
    // an altered byte fails there and yields nothing rather than unauthenticated plaintext.
    if (!c.ctx || EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kIvBytes, nullptr) != 1
        || EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, bytesOf(key.m_bytes), iv) != 1
        || EVP_DecryptUpdate(c.ctx, bytesOf(plain), &written, iv + kIvBytes, cipherBytes) != 1
        || EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1
        || EVP_DecryptFinal_ex(c.ctx, bytesOf(plain) + written, &tail) != 1)
        return std::nullopt;
    // Trims the buffer to the bytes actually written.
    plain.resize(written + tail);
    return plain;
}

QString SyncCrypto::sha256Hex(const QByteArray &bytes)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(bytesOf(bytes), size_t(bytes.size()), digest);
    // toHex yields lower-case digits, which isFileId requires.
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(digest), SHA256_DIGEST_LENGTH).toHex());
}

bool SyncCrypto::isFileId(QStringView text)
{
    // Unlike the salt check, upper-case hex is refused here.
    if (text.size() != 64)
        return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f')))
            return false;
    }
    return true;
}

} // namespace tw::cloud::sync
