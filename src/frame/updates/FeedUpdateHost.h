#pragma once

#include "frame/updates/UpdateHost.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>

namespace tw::frame {

// The update operations against the release feed: the manifest at the feed's address (asked with
// this build's version and platform target, so the feed can answer 204 when it has nothing newer),
// the archive it names, downloaded into the installation and resumed with a range request when an
// earlier download broke off, its minisign signature checked against the build's public key, and
// the installation switched to it (UpdateInstaller). Lives on the UI thread.
class FeedUpdateHost : public QObject, public UpdateHost {
    Q_OBJECT
public:
    struct Settings {
        QUrl endpoint; // ".../updates/latest.json"
        QByteArray publicKey; // the build setting: a minisign public key
        QString currentVersion;
        QString target; // the platform's name in the manifest, e.g. "linux-x86_64"
        QString installRoot; // empty when this program does not run from an updatable installation
    };

    explicit FeedUpdateHost(Settings settings, QObject *parent = nullptr);
    // The settings of this build: its update address, key, version and platform, and the
    // installation the running program belongs to.
    static Settings buildSettings(const QString &endpoint, const QString &publicKey, const QString &version);
    ~FeedUpdateHost() override;

    // This build's platform target name.
    static QString platformTarget();

    QFuture<host::Result<std::optional<UpdateInfo>>> check() override;
    QFuture<host::Status> downloadAndInstall(DownloadEvents events) override;
    host::Status restart() override;

private:
    struct Offer {
        UpdateInfo info;
        QUrl url;
        QByteArray signature;
    };
    // Checks the downloaded archive's signature and installs it; runs on a pool thread.
    static host::Status verifyAndInstall(
        const Settings &settings, const Offer &offer, const QString &archivePath);

    Settings m_settings;
    QNetworkAccessManager m_network;
    std::optional<Offer> m_offer;
    bool m_installed = false;
};

} // namespace tw::frame
