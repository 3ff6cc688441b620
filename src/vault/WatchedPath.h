#pragma once

#include <QString>

namespace tw::vault {

// Where a path reported by the vault's folder watch lies, and what the watcher does with it.
struct WatchedPath {
    // The handler a path goes to: the folder right below the workspace's folder decides.
    enum class Handler { None, Projects, Flows, Docs };

    QString path; // with "/" separators
    // Inside the vault and outside keelhouse: a change the sync engine has to hear about.
    bool isVaultChange = false;
    // The first folder under the root (a workspace's folder slug, or "Personal"); empty when
    // the path has fewer than two parts below the root.
    QString topFolder;
    Handler handler = Handler::None;
};

// Places `path` relative to the vault `root`. Backslashes count as "/"; paths inside a
// keelhouse folder, the keelhouse folder itself and paths outside the root are no vault change.
// A handler is chosen only for paths with at least two parts below the root whose second part
// is Projects, Flows or Docs; whether the first part names a workspace is the caller's to check.
WatchedPath placeWatchedPath(const QString &root, const QString &path);

} // namespace tw::vault
