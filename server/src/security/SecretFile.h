#pragma once

#include <QByteArray>
#include <QString>

namespace tw::server {

// A secret kept in its own file of the data folder, readable by the server's user only (0600).
class SecretFile {
public:
    // Reads the secret at `path`, or creates it with `size` random bytes when it does not exist.
    // A file of another size is an error, never overwritten: what it protects would be lost.
    // Permissions wider than 0600 are narrowed. Returns an empty array and sets `error` on failure.
    static QByteArray loadOrCreate(const QString &path, int size, QString *error);

    // Creates `path` (and parents) as a folder only its owner can enter (0700).
    static bool ensurePrivateFolder(const QString &path, QString *error);
};

} // namespace tw::server
