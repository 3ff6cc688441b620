#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace tw::cloud::sync {

// One synchronised file as a manifest lists it.
struct ManifestEntry {
    QString path; // relative to the scope's root, "/" separators
    QString contentHash; // lower-case hex SHA-256 of the content bytes
    QString updatedAt; // ISO time at which this copy's content last changed
    qint64 size = 0;

    friend bool operator==(const ManifestEntry &, const ManifestEntry &) = default;
};

// The list of a scope's synchronised files, keyed by file id. Its JSON text (encrypted) is what
// every device and member reads, so the field names and the version number are fixed; fields
// other writers add are ignored on reading.
struct SyncManifest {
    static constexpr int kVersion = 1;

    QString updatedAt;
    QMap<QString, ManifestEntry> files;

    QByteArray toJson() const;
    // Nothing for text that is not a manifest: not JSON, another version, an entry without its
    // fields, or a key that is not a file id.
    static std::optional<SyncManifest> fromJson(const QByteArray &json);
};

} // namespace tw::cloud::sync
