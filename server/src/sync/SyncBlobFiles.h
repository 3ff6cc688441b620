#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

namespace tw::server {

// The bytes of the encrypted sync copies: one file per blob under "<data>/sync/<scope folder>/",
// the scope folder being the hex SHA-256 of the scope's name so no caller-chosen text reaches a
// path. Names are file ids (64 lower-case hex) or "manifest", checked by the routes. Every write
// goes to a temporary file in the same folder and is renamed over the old copy, so a crash leaves
// the old blob or the new one, never half of one.
//
// Durability is committed in groups: a file blob is not flushed on its own (a first sync uploads
// thousands, one request each); the manifest, which is what makes the uploaded files part of the
// vault's copy, is written only after everything written before it is on disk, and is flushed
// itself. A crash may lose blobs no manifest lists yet; the client uploads them again.
class SyncBlobFiles {
public:
    explicit SyncBlobFiles(QString root);

    // `durable`: flush everything written so far, then this file, before answering (the manifest).
    bool write(const std::string &scope, const std::string &name, const QByteArray &bytes, bool durable,
        QString *error);
    std::optional<QByteArray> read(const std::string &scope, const std::string &name) const;
    bool remove(const std::string &scope, const std::string &name);

private:
    QString folderOf(const std::string &scope) const;
    QString m_root;
};

} // namespace tw::server
