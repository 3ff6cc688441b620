#include "Keychain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QSaveFile>

#include <qt6keychain/keychain.h>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#endif

#include <memory>

namespace tw::host {

Keychain::Keychain(QString service, QString key, QString fallbackFile, QObject *parent)
    : QObject(parent)
    , m_service(std::move(service))
    , m_key(std::move(key))
    , m_fallbackFile(std::move(fallbackFile))
{
}

QFuture<Result<std::optional<QString>>> Keychain::read()
{
    using Answer = Result<std::optional<QString>>;
    return readSecret().then(this, [this](const SecretAnswer &answer) -> Answer {
        if (answer.kind == SecretAnswer::Found)
            return std::optional<QString>(answer.text);
        auto file = readFile(m_fallbackFile);
        // A keychain that refused for a reason of its own is the failure to report when the
        // file cannot stand in for it.
        if (answer.kind == SecretAnswer::Failed && file && !file.value())
            return Answer::failure(answer.text);
        return file;
    });
}

QFuture<Status> Keychain::write(const QString &secret)
{
    return writeSecret(secret).then(this, [this, secret](const SecretAnswer &answer) -> Status {
        if (answer.kind == SecretAnswer::Found || answer.kind == SecretAnswer::NotFound) {
            if (QFileInfo::exists(m_fallbackFile))
                QFile::remove(m_fallbackFile);
            return {};
        }
        return writeFile(m_fallbackFile, secret);
    });
}

Result<std::optional<QString>> Keychain::readFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return std::optional<QString>();
    if (!file.open(QIODevice::ReadOnly))
        return Result<std::optional<QString>>::failure(file.errorString());
    return std::optional<QString>(QString::fromUtf8(file.readAll()));
}

Status Keychain::writeFile(const QString &path, const QString &secret)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return Status::failure(QStringLiteral("cannot create the folder %1").arg(info.absolutePath()));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::failure(file.errorString());
    // Owner-only before a byte of the secret is written to the temporary file.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return Status::failure(QStringLiteral("cannot restrict the permissions of %1").arg(path));
    }
    file.write(secret.toUtf8());
    if (!file.commit())
        return Status::failure(file.errorString());
    return {};
}

namespace {

Keychain::SecretAnswer answerOf(const QKeychain::Job &job);

// Whether a keychain service can be reached at all. Elsewhere than on macOS and Windows the
// keychain is a service on the session bus (the freedesktop secret service, or KWallet); with no
// session bus (CI, a bare console), or a bus on which no such service runs or can be started,
// there is no keychain, which is as unremarkable as an empty one, not a failure.
bool keychainReachable()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Asked once per process: the answer is a blocking call on the session bus, and the session
    // is saved every few seconds from the UI thread.
    static const bool reachable = [] {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QDBusConnectionInterface *services = bus.isConnected() ? bus.interface() : nullptr;
        if (!services)
            return false;
        static const QStringList names { QStringLiteral("org.freedesktop.secrets"),
            QStringLiteral("org.kde.kwalletd6"), QStringLiteral("org.kde.kwalletd5"),
            QStringLiteral("org.kde.kwalletd") };
        const QDBusReply<QStringList> startable = services->activatableServiceNames();
        for (const QString &name : names) {
            if (services->isServiceRegistered(name)
                || (startable.isValid() && startable.value().contains(name)))
                return true;
        }
        return false;
    }();
    return reachable;
#else
    return true;
#endif
}

QFuture<Keychain::SecretAnswer> unavailable()
{
    return QtFuture::makeReadyFuture(Keychain::SecretAnswer {
        Keychain::SecretAnswer::Unavailable, QStringLiteral("no keychain service") });
}

} // namespace

QFuture<Keychain::SecretAnswer> Keychain::readSecret()
{
    if (!keychainReachable())
        return unavailable();
    auto promise = std::make_shared<QPromise<SecretAnswer>>();
    promise->start();
    auto *job = new QKeychain::ReadPasswordJob(m_service, this);
    job->setAutoDelete(true);
    job->setKey(m_key);
    connect(job, &QKeychain::Job::finished, this, [promise](QKeychain::Job *finished) {
        SecretAnswer answer = answerOf(*finished);
        if (answer.kind == SecretAnswer::Found)
            answer.text = static_cast<QKeychain::ReadPasswordJob *>(finished)->textData();
        promise->addResult(answer);
        promise->finish();
    });
    job->start();
    return promise->future();
}

QFuture<Keychain::SecretAnswer> Keychain::writeSecret(const QString &secret)
{
    if (!keychainReachable())
        return unavailable();
    auto promise = std::make_shared<QPromise<SecretAnswer>>();
    promise->start();
    auto *job = new QKeychain::WritePasswordJob(m_service, this);
    job->setAutoDelete(true);
    job->setKey(m_key);
    job->setTextData(secret);
    connect(job, &QKeychain::Job::finished, this, [promise](QKeychain::Job *finished) {
        promise->addResult(answerOf(*finished));
        promise->finish();
    });
    job->start();
    return promise->future();
}

namespace {

Keychain::SecretAnswer answerOf(const QKeychain::Job &job)
{
    using Answer = Keychain::SecretAnswer;
    switch (job.error()) {
    case QKeychain::NoError:
        return Answer { Answer::Found, {} };
    case QKeychain::EntryNotFound:
        return Answer { Answer::NotFound, {} };
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return Answer { Answer::Unavailable, job.errorString() };
    default:
        return Answer { Answer::Failed, job.errorString() };
    }
}

} // namespace

} // namespace tw::host
