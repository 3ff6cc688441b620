#pragma once

#include "host/Result.h"

#include <QString>

#include <optional>

namespace tw::frame {

// An installation that can replace itself:
//
//   <root>/versions/<version>/bin/tarnwick   one folder per installed version
//   <root>/current  -> versions/<version>    the version that starts (a symbolic link)
//   <root>/previous -> versions/<version>    the version before it, kept for one roll-back
//
// Installing unpacks the new version into a hidden folder beside the others, checks it, gives it
// its name, and only then points `current` at it by renaming a new link over the old one, which
// is atomic: a crash at any moment leaves `current` on a complete version. Versions other than
// the new one and the previous one are removed afterwards, as are leftovers of an interrupted
// installation.
class UpdateInstaller {
public:
    explicit UpdateInstaller(QString root);

    // The installation the program at `executablePath` belongs to, if it runs from one.
    static std::optional<QString> rootOf(const QString &executablePath);

    QString root() const { return m_root; }
    // The program `current` starts.
    QString currentExecutable() const;
    // The version `current` points at; empty when none.
    QString currentVersion() const;
    QString previousVersion() const;

    // Unpacks the verified archive as `version` and makes it current.
    host::Status install(const QString &archivePath, const QString &version);
    // Makes the previous version current again (and the current one the previous).
    host::Status rollBack();

    // Where downloads wait until they are complete (inside the installation, same file system).
    QString downloadFolder() const;

private:
    host::Status pointLink(const QString &linkName, const QString &version);
    void removeStaleVersions();

    QString m_root;
};

} // namespace tw::frame
