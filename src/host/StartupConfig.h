#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

namespace tw::host {

// What the process needs to know before it builds the application: who it is, the one
// window it opens, its service settings and the operations the window may use.
struct WindowConfig {
    QString label = QStringLiteral("main");
    QString title = QStringLiteral("Tarnwick");
    bool titleHidden = true;
    QSize initialSize { 1280, 800 };
    QSize minimumSize { 900, 600 };
    bool resizable = true;
    bool decorations = true;
};

struct StartupConfig {
    QString productName;
    QString version;
    QString bundleIdentifier;
    WindowConfig window;
    QString updateEndpoint; // update service base URL + "/updates/latest.json"
    QString updatePublicKey; // Base64 text of the minisign public-key file
    QStringList grantedOperations;
};

// Builds the configuration from the build settings. Throws std::runtime_error when a build
// setting is unusable.
StartupConfig assembleStartupConfig();

// Runs assembleStartupConfig() on a thread of its own with an 8 MiB stack and waits for it,
// as the start-up sequence requires. Never returns on failure: when the thread cannot be
// created the process aborts with "unable to create thread with 8MiB stack"; when assembling
// fails it prints a diagnostic to standard error and exits with status 101.
StartupConfig assembleStartupConfigOnLargeStack();

} // namespace tw::host
