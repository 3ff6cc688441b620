/*
 * Checks a release feed for a newer build, downloads the archive it offers, verifies it and hands
 * it to UpdateInstaller, all driven by network reply signals on this object's thread. check()
 * fetches the manifest and, when it names a newer release for this platform, stores the archive
 * address and signature in m_offer. downloadAndInstall() needs that offer: it streams the archive
 * into a ".part" file, then runs verifyAndInstall on a pool thread, whose continuation sets
 * m_installed. restart() fails until m_installed is set, so the calls must come in the order
 * check, downloadAndInstall, restart.
 */
#include "frame/updates/FeedUpdateHost.h"

#include "frame/updates/Minisign.h"
#include "frame/updates/UpdateInstaller.h"
#include "frame/updates/VersionOrder.h"
#include "host/ProcessControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QSysInfo>
#include <QUrlQuery>
#include <QtConcurrent/QtConcurrentRun>

namespace tw::frame {

using host::Result;
using host::Status;

namespace {

// The HTTP status of the reply, or 0 when there is none (for example when the host could not be
// reached), since an invalid QVariant converts to 0.
int statusOf(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Wraps an immediate answer in an already finished future, so early failures share the
// asynchronous return type.
template <typename T> QFuture<T> ready(T value)
{
    return QtFuture::makeReadyFuture(std::move(value));
}

} // namespace

FeedUpdateHost::FeedUpdateHost(Settings settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
{
}

// installRoot stays empty when UpdateInstaller::rootOf finds no installation for the running
// executable's path, and downloadAndInstall then refuses to run.
FeedUpdateHost::Settings FeedUpdateHost::buildSettings(
    const QString &endpoint, const QString &publicKey, const QString &version)
{
    return { QUrl(endpoint), publicKey.toUtf8(), version, platformTarget(),
        UpdateInstaller::rootOf(QCoreApplication::applicationFilePath()).value_or(QString()) };
}

FeedUpdateHost::~FeedUpdateHost() = default;

QString FeedUpdateHost::platformTarget()
{
#if defined(Q_OS_MACOS)
    const QString os = QStringLiteral("darwin");
#elif defined(Q_OS_WIN)
    const QString os = QStringLiteral("windows");
#else
    const QString os = QStringLiteral("linux");
#endif
    // Normalises the build's CPU name to the manifest's spelling: a macOS build on "arm64" yields
    // "darwin-aarch64", and an "amd64" Linux build yields "linux-x86_64"; any other name passes
    // through unchanged.
    QString cpu = QSysInfo::buildCpuArchitecture();
    if (cpu == QLatin1String("x86_64") || cpu == QLatin1String("amd64"))
        cpu = QStringLiteral("x86_64");
    else if (cpu == QLatin1String("arm64"))
        cpu = QStringLiteral("aarch64");
    return os + QLatin1Char('-') + cpu;
}

QFuture<Result<std::optional<UpdateInfo>>> FeedUpdateHost::check()
{
    using Answer = Result<std::optional<UpdateInfo>>;
    // QUrlQuery keeps any query already in the endpoint; version 1.2.0 on linux-x86_64 appends
    // "version=1.2.0&target=linux-x86_64" to it.
    QUrl url = m_settings.endpoint;
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("version"), m_settings.currentVersion);
    query.addQueryItem(QStringLiteral("target"), m_settings.target);
    url.setQuery(query);
    QNetworkRequest request(url);
    // The request aborts when no data moves for 30 seconds, and that abort reaches the finished
    // handler as an error.
    request.setTransferTimeout(30000);
    QNetworkReply *reply = m_network.get(request);
    // The promise is shared with the lambda so it outlives this call; the returned future
    // completes only when the reply finishes.
    auto promise = std::make_shared<QPromise<Answer>>();
    promise->start();
    connect(reply, &QNetworkReply::finished, this, [this, reply, promise] {
        // deleteLater rather than delete, because the reply is still inside its own finished
        // emission.
        reply->deleteLater();
        const auto answer = [&]() -> Answer {
            const int status = statusOf(reply);
            // A transport error without any HTTP status means no answer arrived; an error that
            // carries a status (e.g. 404) falls through to the status check below, so the message
            // names the code.
            if (reply->error() != QNetworkReply::NoError && status == 0)
                return Answer::failure(
                    QStringLiteral("the update service cannot be reached (%1)").arg(reply->errorString()));
            // 204 is the feed's answer for nothing newer: a success that carries no offer.
            if (status == 204)
                return std::optional<UpdateInfo>();
            if (status < 200 || status >= 300)
                return Answer::failure(QStringLiteral("the update service answered HTTP %1").arg(status));
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll(), &error);
            if (!doc.isObject())
                return Answer::failure(QStringLiteral("the update manifest is not JSON"));
            const QJsonObject manifest = doc.object();
            const QString version = manifest.value(QLatin1String("version")).toString();
            // A manifest without an entry for this target gives an empty object, which counts
            // below as no offer rather than as an error.
            const QJsonObject platform
                = manifest.value(QLatin1String("platforms")).toObject().value(m_settings.target).toObject();
            // Only a newer release for this platform is offered.
            if (!isNewerVersion(version, m_settings.currentVersion) || platform.isEmpty())
                return std::optional<UpdateInfo>();
            // A relative url is resolved against the feed address: "tarnwick-1.2.0.tar.gz" next to
            // ".../updates/latest.json" becomes ".../updates/tarnwick-1.2.0.tar.gz".
            const QUrl archive
                = m_settings.endpoint.resolved(QUrl(platform.value(QLatin1String("url")).toString()));
            const QByteArray signature = platform.value(QLatin1String("signature")).toString().toUtf8();
            if (!archive.isValid() || archive.isEmpty() || signature.isEmpty())
                return Answer::failure(QStringLiteral("the update manifest names no archive or signature"));
            Offer offer { { version, m_settings.currentVersion,
                              manifest.value(QLatin1String("pub_date")).toString(),
                              manifest.value(QLatin1String("notes")).toString() },
                archive, signature };
            // Only a complete offer is stored; it is what downloadAndInstall reads later.
            m_offer = offer;
            return std::optional<UpdateInfo>(offer.info);
        }();
        // A failure or an empty answer clears the offer from an earlier check, so
        // downloadAndInstall cannot fetch a release the feed no longer names.
        if (!answer || !answer.value())
            m_offer.reset();
        promise->addResult(answer);
        promise->finish();
    });
    return promise->future();
}

QFuture<Status> FeedUpdateHost::downloadAndInstall(DownloadEvents events)
{
    if (!m_offer)
        return ready(Status::failure(QStringLiteral("no update has been found")));
    if (m_settings.installRoot.isEmpty())
        return ready(Status::failure(
            QStringLiteral("this copy of Tarnwick does not run from an installation it can update")));
    const UpdateInstaller installer(m_settings.installRoot);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(installer.downloadFolder()))
        return ready(Status::failure(QStringLiteral("cannot create %1").arg(installer.downloadFolder())));

    // A download that broke off before resumes where it stopped (a range request from the size
    // already on disk); a download that does not verify is dropped, so the next one starts whole.
    const Offer offer = *m_offer;
    // The part name joins the archive name and the version, so a partial download of another
    // release is not resumed into this one: path "/r/tarnwick-1.2.0.tar.gz" at version 1.2.0 gives
    // "tarnwick-1.2.0.tar.gz-1.2.0.part".
    const QString name = QFileInfo(offer.url.path()).fileName();
    const QString partPath = QDir(installer.downloadFolder())
                                 .filePath((name.isEmpty() ? QStringLiteral("update") : name)
                                     + QStringLiteral("-") + offer.info.version + QStringLiteral(".part"));
    // ReadWrite opens without truncating, so the bytes of an earlier attempt stay on disk and
    // their count becomes the resume point.
    auto file = std::make_shared<QFile>(partPath);
    if (!file->open(QIODevice::ReadWrite))
        return ready(Status::failure(QStringLiteral("cannot write %1").arg(partPath)));
    const qint64 have = file->size();
    QNetworkRequest request(offer.url);
    request.setTransferTimeout(60000);
    // With 1048576 bytes already on disk, this sends "Range: bytes=1048576-".
    if (have > 0)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(have) + "-");
    QNetworkReply *reply = m_network.get(request);

    auto promise = std::make_shared<QPromise<Status>>();
    promise->start();
    auto shared = std::make_shared<DownloadEvents>(std::move(events));
    // start must run once per download, at the first body chunk or at finished, whichever comes
    // first; the flag is shared because each handler holds its own copy of the lambda.
    auto startedFlag = std::make_shared<bool>(false);
    const auto start = [reply, file, have, shared, startedFlag] {
        if (*startedFlag)
            return;
        *startedFlag = true;
        const int status = statusOf(reply);
        // 206 means the server honoured the range, so writing continues after the kept bytes; a
        // 200 carries the whole archive, so the old bytes are discarded first.
        if (status == 206) {
            file->seek(have);
        } else {
            file->resize(0);
            file->seek(0);
        }
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // On a 206 the Content-Length counts only the remaining bytes, not the whole archive.
        if (shared->started)
            shared->started(length.isValid() ? std::optional<qint64>(length.toLongLong()) : std::nullopt);
    };
    connect(reply, &QNetworkReply::readyRead, this, [reply, file, shared, start] {
        const int status = statusOf(reply);
        // Bodies of error answers never reach the archive file.
        if (status != 200 && status != 206)
            return;
        start();
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty())
            return;
        file->write(chunk);
        if (shared->progress)
            shared->progress(chunk.size());
    });
    connect(
        reply, &QNetworkReply::finished, this, [this, reply, file, shared, start, promise, partPath, offer] {
            reply->deleteLater();
            const int status = statusOf(reply);
            const auto finish = [promise](const Status &s) {
                promise->addResult(s);
                promise->finish();
            };
            if (status == 416) {
                // What is on disk is already as long as the archive (or longer): drop it, so the next
                // attempt downloads it whole.
                file->remove();
                finish(Status::failure(QStringLiteral("the download cannot be resumed; try again")));
                return;
            }
            // Status 0 means no response arrived at all, so Qt's error text is the only
            // explanation available.
            if (status != 200 && status != 206) {
                finish(Status::failure(status == 0
                        ? QStringLiteral("the download failed (%1)").arg(reply->errorString())
                        : QStringLiteral("the download failed with HTTP %1").arg(status)));
                return;
            }
            // Called again for the case where finished comes without any readyRead, such as an
            // empty body; otherwise the flag makes it do nothing.
            start();
            const QByteArray rest = reply->readAll();
            if (!rest.isEmpty()) {
                file->write(rest);
                if (shared->progress)
                    shared->progress(rest.size());
            }
            // Flushed before the error check, so a download that broke off keeps every byte
            // received for the next range request.
            file->flush();
            if (reply->error() != QNetworkReply::NoError) {
                // Kept for a resumed download at the next attempt.
                finish(
                    Status::failure(QStringLiteral("the download broke off (%1)").arg(reply->errorString())));
                return;
            }
            if (shared->finished)
                shared->finished();
            // Closed before the pool thread opens the same path for reading.
            file->close();
            // Hashing, checking and unpacking run off the interface thread.
            QtConcurrent::run(&FeedUpdateHost::verifyAndInstall, m_settings, offer, partPath)
                .then(this, [this, finish](const Status &installed) {
                    // This is the flag restart() checks.
                    m_installed = installed.ok();
                    finish(installed);
                });
        });
    return promise->future();
}

// Static, and QtConcurrent::run hands it its own copies of the settings and the offer, so it reads
// no member while it runs on a pool thread.
Status FeedUpdateHost::verifyAndInstall(
    const Settings &settings, const Offer &offer, const QString &archivePath)
{
    // A download that does not verify is dropped, so the next attempt fetches it whole.
    const auto drop = [&](const Status &failure) {
        QFile::remove(archivePath);
        return failure;
    };
    // The key comes from the build settings; a key that fails to parse also drops the download, so
    // nothing is installed without a passing check.
    auto key = MinisignPublicKey::parse(settings.publicKey);
    if (!key)
        return drop(Status::failure(key.error()));
    auto signature = MinisignSignature::parse(offer.signature);
    if (!signature)
        return drop(Status::failure(signature.error()));
    QFile archive(archivePath);
    if (!archive.open(QIODevice::ReadOnly))
        return drop(Status::failure(QStringLiteral("the download cannot be read")));
    // verifyMinisign reads the open file to its end and checks both the archive signature and the
    // signature over the trusted comment.
    if (const Status verified = verifyMinisign(key.value(), signature.value(), archive); !verified)
        return drop(verified);
    archive.close();
    // The manifest is not signed, the trusted comment is: an older, validly signed archive offered
    // under a newer version number (a replayed or tampered manifest) is refused here.
    const QString signedVersion = QString::fromUtf8(signature.value().trustedField("version"));
    // A manifest offering "1.3.0" with a signature whose comment carries "version:1.2.0" is
    // refused; a comment without the field shows as "(none)" in the message.
    if (signedVersion != offer.info.version)
        return drop(
            Status::failure(QStringLiteral("the signature is for version %1, not %2")
                                .arg(signedVersion.isEmpty() ? QStringLiteral("(none)") : signedVersion,
                                    offer.info.version)));
    const Status installed = UpdateInstaller(settings.installRoot).install(archivePath, offer.info.version);
    // The archive is removed whether or not the install succeeded, so a failed install downloads
    // afresh next time.
    QFile::remove(archivePath);
    return installed;
}

Status FeedUpdateHost::restart()
{
    // Refuses until a download in this run has verified and installed.
    if (!m_installed)
        return Status::failure(QStringLiteral("no update has been installed"));
    return host::ProcessControl::restart(UpdateInstaller(m_settings.installRoot).currentExecutable());
}

} // namespace tw::frame
