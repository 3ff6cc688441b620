#pragma once

#include "host/Result.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

namespace tw::frame {

// What the update service offers for this installation.
struct UpdateInfo {
    QString version;
    QString currentVersion;
    QString date;
    QString body; // release notes
};

// The events of one download: its size when the service sends one, each piece as it arrives,
// and the end of the download (verification and installation follow).
struct DownloadEvents {
    std::function<void(std::optional<qint64> contentLength)> started;
    std::function<void(qint64 chunkLength)> progress;
    std::function<void()> finished;
};

// The host's three update operations. The application's own implementation talks to the update
// feed and installs beside the running version (FeedUpdateHost); tests put others in its place.
class UpdateHost {
public:
    virtual ~UpdateHost() = default;

    // Asks the service whether a newer release exists for this platform; nothing when not.
    virtual QFuture<host::Result<std::optional<UpdateInfo>>> check() = 0;
    // Downloads the release the last check found, verifies its signature and installs it. The
    // running installation is untouched on any failure.
    virtual QFuture<host::Status> downloadAndInstall(DownloadEvents events) = 0;
    // Starts the installed version and ends this process.
    virtual host::Status restart() = 0;
};

// The host where nothing updates (development runs, tests of other parts): never finds a release.
class NoUpdateHost : public UpdateHost {
public:
    QFuture<host::Result<std::optional<UpdateInfo>>> check() override
    {
        return QtFuture::makeReadyFuture(host::Result<std::optional<UpdateInfo>>(std::nullopt));
    }
    QFuture<host::Status> downloadAndInstall(DownloadEvents) override
    {
        return QtFuture::makeReadyFuture(host::Status::failure(QStringLiteral("no update has been found")));
    }
    host::Status restart() override
    {
        return host::Status::failure(QStringLiteral("no update has been installed"));
    }
};

} // namespace tw::frame
