#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

namespace tw::server {

// The bytes of the encrypted sync copies: one file per blob under "<data>/sync/<scope folder>/",
// the scope folder being the hex SHA-256 of the scope's name so no caller-chosen text reaches a
// path. Names are file ids (64 lower-case hex) or "manifest", checked by the routes. Every write
// goes to a temporary file in the same folder, is flushed to disk and renamed over the old copy,
// so a crash leaves the old blob or the new one, never half of one.
class SyncBlobFiles {
public:
    explicit SyncBlobFiles(QString root);

    bool write(const std::string &scope, const std::string &name, const QByteArray &bytes, QString *error);
    std::optional<QByteArray> read(const std::string &scope, const std::string &name) const;
    bool remove(const std::string &scope, const std::string &name);

private:
    QString folderOf(const std::string &scope) const;
    QString m_root;
};

} // namespace tw::server
