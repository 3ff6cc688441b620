/*
 * Reads, verifies and writes minisign keys and signatures with libsodium. Text inputs are split
 * into lines, and their Base64 payloads are decoded to exact sizes: two bytes name the algorithm,
 * eight the key id, and the rest is the key or signature. Verification compares key ids, then
 * checks the Ed25519 signature over the data or its BLAKE2b-512 hash, then the global signature
 * over that signature followed by the trusted comment. Signing builds the same two signatures in
 * the same order, and the key file readers and writers share one byte layout and its checksum.
 */
#include "frame/updates/Minisign.h"

#include <QIODevice>
#include <QList>

#include <sodium.h>

#include <array>
#include <cstring>

namespace tw::frame {

using host::Result;
using host::Status;

namespace {

// Key ids are eight bytes in every key and signature payload.
constexpr qsizetype kKeyIdSize = 8;
// 64 KiB pieces, so the prehashed form never holds the whole file in memory.
constexpr qsizetype kChunk = 64 * 1024;

bool sodiumReady()
{
    // A function-local static: sodium_init runs once, on the first call from any thread, and its
    // outcome is reused, so a failed start stays failed.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QList<QByteArray> lines(const QByteArray &text)
{
    QList<QByteArray> out;
    // A trailing newline leaves an empty last element, and CRLF text loses its '\r' so the Base64
    // lines still decode.
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        out.append(line);
    }
    return out;
}

// `text` itself when it looks like minisign's text form, else its Base64 decoding when that does.
QByteArray textForm(const QByteArray &text, const char *marker)
{
    // A whole ".pub" file is returned as it is, while the single Base64 string of that file from
    // build settings decodes to it; text matching neither form comes back unchanged, so the
    // caller's parsing reports the error.
    if (text.contains(marker))
        return text;
    const auto decoded
        = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.contains(marker))
        return decoded.decoded;
    return text;
}

Result<QByteArray> base64Line(const QByteArray &line, qsizetype size, const char *what)
{
    const auto decoded
        = QByteArray::fromBase64Encoding(line.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    // The exact size check rejects truncated or padded payloads; a public key line, for instance,
    // must decode to 2 + 8 + 32 = 42 bytes.
    if (!decoded || decoded.decoded.size() != size)
        return Result<QByteArray>::failure(QStringLiteral("the %1 is malformed").arg(QLatin1String(what)));
    return decoded.decoded;
}

// Feeds `data` to `consume` in pieces; false on a read error.
template <typename Consume> bool readAll(QIODevice &data, Consume consume)
{
    QByteArray buffer(kChunk, Qt::Uninitialized);
    while (!data.atEnd()) {
        const qint64 n = data.read(buffer.data(), buffer.size());
        if (n < 0)
            return false;
        // A zero-byte read while atEnd is still false ends the loop instead of spinning.
        if (n == 0)
            break;
        consume(reinterpret_cast<const unsigned char *>(buffer.constData()), size_t(n));
    }
    return true;
}

// What the first signature covers: the data itself, or its BLAKE2b-512 hash.
Result<QByteArray> signedMessage(QIODevice &data, bool prehashed)
{
    // The legacy form signs the raw bytes, so the whole file is collected in memory.
    if (!prehashed) {
        QByteArray all;
        if (!readAll(data, [&](const unsigned char *p, size_t n) {
                all.append(reinterpret_cast<const char *>(p), qsizetype(n));
            }))
            return Result<QByteArray>::failure(QStringLiteral("the download cannot be read"));
        return all;
    }
    crypto_generichash_state state;
    // Unkeyed BLAKE2b with the maximum 64-byte output, the digest the "ED" form signs.
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    if (!readAll(data, [&](const unsigned char *p, size_t n) { crypto_generichash_update(&state, p, n); }))
        return Result<QByteArray>::failure(QStringLiteral("the download cannot be read"));
    QByteArray hash(crypto_generichash_BYTES_MAX, Qt::Uninitialized);
    crypto_generichash_final(&state, reinterpret_cast<unsigned char *>(hash.data()), size_t(hash.size()));
    return hash;
}

const unsigned char *bytes(const QByteArray &a)
{
    return reinterpret_cast<const unsigned char *>(a.constData());
}

} // namespace

Result<MinisignPublicKey> MinisignPublicKey::parse(const QByteArray &text)
{
    const QByteArray form = textForm(text, "untrusted comment:");
    // Without a comment line, the whole trimmed text is taken as the Base64 key line.
    QByteArray line = form.trimmed();
    if (form.contains("untrusted comment:")) {
        const QList<QByteArray> all = lines(form);
        line = all.size() > 1 ? all[1] : QByteArray();
    }
    auto raw = base64Line(line, 2 + kKeyIdSize + crypto_sign_PUBLICKEYBYTES, "update public key");
    if (!raw)
        return Result<MinisignPublicKey>::failure(raw.error());
    const QByteArray &b = raw.value();
    // Any algorithm prefix other than "Ed" is refused.
    if (b.left(2) != "Ed")
        return Result<MinisignPublicKey>::failure(
            QStringLiteral("the update public key is not an Ed25519 key"));
    return MinisignPublicKey { b.mid(2, kKeyIdSize), b.mid(2 + kKeyIdSize) };
}

QByteArray MinisignPublicKey::toFile() const
{
    // The comment shows the id with its bytes reversed: bytes 01 02 … 08 print as
    // "0807060504030201".
    QByteArray id = keyId;
    std::reverse(id.begin(), id.end());
    return "untrusted comment: minisign public key " + id.toHex().toUpper() + "\n"
        + (QByteArray("Ed") + keyId + key).toBase64() + "\n";
}

Result<MinisignSignature> MinisignSignature::parse(const QByteArray &text)
{
    const QList<QByteArray> all = lines(textForm(text, "trusted comment:"));
    if (all.size() < 4 || !all[2].startsWith("trusted comment: "))
        return Result<MinisignSignature>::failure(QStringLiteral("the signature is malformed"));
    auto first = base64Line(all[1], 2 + kKeyIdSize + crypto_sign_BYTES, "signature");
    auto global = base64Line(all[3], crypto_sign_BYTES, "signature");
    if (!first || !global)
        return Result<MinisignSignature>::failure(QStringLiteral("the signature is malformed"));
    const QByteArray algorithm = first.value().left(2);
    if (algorithm != "ED" && algorithm != "Ed")
        return Result<MinisignSignature>::failure(QStringLiteral("the signature's algorithm is unknown"));
    MinisignSignature s;
    // "ED" marks the prehashed form, "Ed" the legacy one.
    s.prehashed = algorithm == "ED";
    s.keyId = first.value().mid(2, kKeyIdSize);
    s.signature = first.value().mid(2 + kKeyIdSize);
    // Kept without its prefix: exactly the bytes the global signature covers after the first
    // signature.
    s.trustedComment = all[2].mid(int(std::strlen("trusted comment: ")));
    s.globalSignature = global.value();
    return s;
}

QByteArray MinisignSignature::trustedField(const QByteArray &name) const
{
    // The colon is part of the prefix, so "version" does not match a field "versions:…"; the first
    // matching field wins.
    const QByteArray prefix = name + ':';
    for (const QByteArray &field : trustedComment.split('\t'))
        if (field.startsWith(prefix))
            return field.mid(prefix.size());
    return {};
}

Status verifyMinisign(const MinisignPublicKey &key, const MinisignSignature &signature, QIODevice &data)
{
    if (!sodiumReady())
        return Status::failure(QStringLiteral("the signature cannot be checked"));
    // Comparing ids first turns a signature from another key into a clear message rather than a
    // plain mismatch.
    if (signature.keyId != key.keyId)
        return Status::failure(QStringLiteral("the signature is not from the update key"));
    auto message = signedMessage(data, signature.prehashed);
    if (!message)
        return Status::failure(message.error());
    // crypto_sign_verify_detached returns 0 only when the 64-byte signature matches this message
    // under this key.
    if (crypto_sign_verify_detached(bytes(signature.signature), bytes(message.value()),
            size_t(message.value().size()), bytes(key.key))
        != 0)
        return Status::failure(QStringLiteral("the signature does not match the download"));
    // The global signature covers the first signature followed by the comment, so an edited
    // comment, or one moved next to another signature, fails here.
    const QByteArray bound = signature.signature + signature.trustedComment;
    if (crypto_sign_verify_detached(
            bytes(signature.globalSignature), bytes(bound), size_t(bound.size()), bytes(key.key))
        != 0)
        return Status::failure(QStringLiteral("the signature's trusted comment was altered"));
    return {};
}

namespace {

// The key file's check sum: BLAKE2b-256 of the algorithm, the key id and the key.
QByteArray keyChecksum(const QByteArray &keyId, const QByteArray &key)
{
    // The checksum covers the algorithm, the id and the key, the same bytes that follow it in the
    // key file.
    const QByteArray input = QByteArray("Ed") + keyId + key;
    QByteArray sum(32, Qt::Uninitialized);
    crypto_generichash(
        reinterpret_cast<unsigned char *>(sum.data()), 32, bytes(input), size_t(input.size()), nullptr, 0);
    return sum;
}

constexpr qsizetype kSaltSize = 32;
constexpr qsizetype kKeyNumSize = kKeyIdSize + crypto_sign_SECRETKEYBYTES + 32;
// "Ed", kdf, "B2", 32-byte salt, two 8-byte scrypt limits and the key material: 2 + 2 + 2 + 32 + 8
// + 8 + 104 = 158 bytes, where 104 = 8 + 64 + 32.
constexpr qsizetype kSecretFileSize = 2 + 2 + 2 + kSaltSize + 8 + 8 + kKeyNumSize;

// Reads eight bytes at `at` as a little-endian integer: bytes 00 00 10 00 00 00 00 00 give
// 0x100000.
quint64 littleEndian64(const QByteArray &b, qsizetype at)
{
    quint64 v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

} // namespace

Result<MinisignSecretKey> MinisignSecretKey::parse(const QByteArray &text, const QByteArray &password)
{
    if (!sodiumReady())
        return Result<MinisignSecretKey>::failure(QStringLiteral("libsodium cannot start"));
    const QList<QByteArray> all = lines(text);
    // The Base64 payload sits on the second line, as in the public key file; text without it fails
    // the size check.
    auto raw = base64Line(all.size() > 1 ? all[1] : QByteArray(), kSecretFileSize, "secret key");
    if (!raw)
        return Result<MinisignSecretKey>::failure(raw.error());
    const QByteArray &b = raw.value();
    // Bytes 2–3 name the key derivation: "Sc" for scrypt, or two zero bytes for an unencrypted
    // key.
    const QByteArray kdf = b.mid(2, 2);
    if (b.left(2) != "Ed" || b.mid(4, 2) != "B2")
        return Result<MinisignSecretKey>::failure(
            QStringLiteral("the secret key is not an Ed25519 minisign key"));
    QByteArray keyNum = b.right(kKeyNumSize);
    if (kdf == "Sc") {
        const QByteArray salt = b.mid(6, kSaltSize);
        const quint64 ops = littleEndian64(b, 6 + kSaltSize);
        const quint64 mem = littleEndian64(b, 6 + kSaltSize + 8);
        // scrypt with the file's salt and limits yields a stream as long as the key material,
        // which is XORed over it.
        QByteArray stream(kKeyNumSize, Qt::Uninitialized);
        if (crypto_pwhash_scryptsalsa208sha256(reinterpret_cast<unsigned char *>(stream.data()),
                size_t(stream.size()), password.constData(), size_t(password.size()), bytes(salt), ops,
                size_t(mem))
            != 0)
            return Result<MinisignSecretKey>::failure(QStringLiteral("the secret key cannot be decrypted"));
        for (qsizetype i = 0; i < keyNum.size(); ++i)
            keyNum[i] = char(keyNum[i] ^ stream[i]);
    } else if (kdf != QByteArray(2, '\0')) {
        return Result<MinisignSecretKey>::failure(QStringLiteral("the secret key's encryption is unknown"));
    }
    MinisignSecretKey key { keyNum.left(kKeyIdSize), keyNum.mid(kKeyIdSize, crypto_sign_SECRETKEYBYTES) };
    // A wrong password only shows here: the XOR then yields bytes whose checksum does not match,
    // so the error names the password; for an unencrypted key the same check catches a damaged
    // file.
    if (keyChecksum(key.keyId, key.key) != keyNum.right(32))
        return Result<MinisignSecretKey>::failure(QStringLiteral("wrong password for the secret key"));
    return key;
}

MinisignSecretKey MinisignSecretKey::generate()
{
    sodiumReady();
    MinisignSecretKey k;
    k.keyId = QByteArray(kKeyIdSize, Qt::Uninitialized);
    // The key id is eight random bytes.
    randombytes_buf(k.keyId.data(), size_t(k.keyId.size()));
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
    k.key = QByteArray(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized);
    crypto_sign_keypair(
        reinterpret_cast<unsigned char *>(publicKey.data()), reinterpret_cast<unsigned char *>(k.key.data()));
    return k;
}

MinisignPublicKey MinisignSecretKey::publicKey() const
{
    // libsodium's secret key carries the public key in its second half.
    return { keyId, key.right(crypto_sign_PUBLICKEYBYTES) };
}

QByteArray MinisignSecretKey::toFile() const
{
    // Zero kdf bytes mark the key as unencrypted, and 48 zero bytes fill the salt and scrypt limit
    // fields so the layout keeps its 158 bytes.
    QByteArray b = QByteArray("Ed") + QByteArray(2, '\0') + "B2" + QByteArray(kSaltSize + 16, '\0');
    b += keyId + key + keyChecksum(keyId, key);
    return "untrusted comment: minisign secret key (unencrypted)\n" + b.toBase64() + "\n";
}

Result<QByteArray> signMinisign(
    const MinisignSecretKey &key, QIODevice &data, const QByteArray &trustedComment, bool legacy)
{
    if (!sodiumReady())
        return Result<QByteArray>::failure(QStringLiteral("libsodium cannot start"));
    if (trustedComment.contains('\n'))
        return Result<QByteArray>::failure(QStringLiteral("the trusted comment must be one line"));
    // Unless legacy is set, the hash is signed (the "ED" form).
    auto message = signedMessage(data, !legacy);
    if (!message)
        return Result<QByteArray>::failure(message.error());
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr, bytes(message.value()),
        size_t(message.value().size()), bytes(key.key));
    // Signed second, over the first signature followed by the comment, matching the order
    // verifyMinisign checks.
    const QByteArray bound = signature + trustedComment;
    QByteArray global(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char *>(global.data()), nullptr, bytes(bound),
        size_t(bound.size()), bytes(key.key));
    return "untrusted comment: signature from tarnwick release key\n"
        + (QByteArray(legacy ? "Ed" : "ED") + key.keyId + signature).toBase64()
        + "\ntrusted comment: " + trustedComment + "\n" + global.toBase64() + "\n";
}

} // namespace tw::frame
