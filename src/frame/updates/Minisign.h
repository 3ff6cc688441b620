#pragma once

#include "host/Result.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace tw::frame {

// Signatures in minisign's format, through libsodium: Ed25519 over the file itself (the legacy
// "Ed" form) or over its BLAKE2b-512 hash (the pre-hashed "ED" form, which reads large files in
// pieces), plus a second signature that binds the trusted comment to the first. Key ids must
// match, so a signature by another key is refused before any curve arithmetic.

// A public key: the second line of a minisign ".pub" file (Base64 of "Ed", the 8-byte key id
// and the 32-byte key). The whole file, or that file as Base64 (the form build settings carry),
// is taken as well.
struct MinisignPublicKey {
    QByteArray keyId;
    QByteArray key;

    static host::Result<MinisignPublicKey> parse(const QByteArray &text);
    // The ".pub" file for this key.
    QByteArray toFile() const;
};

// A signature: the text of a ".minisig" file, or that text as Base64.
struct MinisignSignature {
    bool prehashed = true;
    QByteArray keyId;
    QByteArray signature; // 64 bytes over the data or its hash
    QByteArray trustedComment;
    QByteArray globalSignature; // 64 bytes over signature + trusted comment

    static host::Result<MinisignSignature> parse(const QByteArray &text);

    // The value of one `name:value` field of the trusted comment (fields are separated by tabs),
    // e.g. "version" in "timestamp:1765000000\tfile:tarnwick-1.2.0.tar.gz\tversion:1.2.0"; empty when
    // the comment has no such field.
    QByteArray trustedField(const QByteArray &name) const;
};

// Reads `data` to its end and checks `signature` against it with `key`. The error is a short
// sentence: "the signature is not from the update key", "the signature does not match the
// download", ...
host::Status verifyMinisign(
    const MinisignPublicKey &key, const MinisignSignature &signature, QIODevice &data);

// A secret key: the text of a minisign ".key" file, unencrypted or encrypted with a password
// (scrypt), as `minisign -G` writes them. Used by the release tool and by tests.
struct MinisignSecretKey {
    QByteArray keyId;
    QByteArray key; // 64 bytes: seed and public key

    static host::Result<MinisignSecretKey> parse(const QByteArray &text, const QByteArray &password = {});
    static MinisignSecretKey generate();
    MinisignPublicKey publicKey() const;
    // The ".key" file, unencrypted.
    QByteArray toFile() const;
};

// The ".minisig" text for `data` (read to its end), in the pre-hashed form unless `legacy`.
host::Result<QByteArray> signMinisign(
    const MinisignSecretKey &key, QIODevice &data, const QByteArray &trustedComment, bool legacy = false);

} // namespace tw::frame
