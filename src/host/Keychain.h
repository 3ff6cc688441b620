#pragma once

#include "host/Result.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <optional>

namespace tw::host {

// One secret of the application in the user's keychain (service = the bundle identifier), with a
// file fallback for machines where no keychain service runs (a desktop without a secret service,
// CI). The fallback file is read when the keychain holds no item; it is written, with owner-only
// permissions (0600), only when the keychain cannot take the item; once the item has been written
// to the keychain the file is removed. Call from the UI thread; results arrive on it.
class Keychain : public QObject {
    Q_OBJECT
public:
    // What the keychain itself answered (a write that succeeded answers Found).
    struct SecretAnswer {
        enum Kind { Found, NotFound, Unavailable, Failed };
        Kind kind = NotFound;
        QString text; // the secret when Found, else the error's message
    };

    Keychain(QString service, QString key, QString fallbackFile, QObject *parent = nullptr);

    // The secret; nothing when neither the keychain nor the file holds one (no failure).
    QFuture<Result<std::optional<QString>>> read();
    // Replaces the secret.
    QFuture<Status> write(const QString &secret);

    const QString &fallbackFile() const { return m_fallbackFile; }

    // The fallback file, synchronously: nothing when it is missing.
    static Result<std::optional<QString>> readFile(const QString &path);
    // Writes the file atomically with permissions 0600, creating its folder (0700) when missing.
    static Status writeFile(const QString &path, const QString &secret);

protected:
    // The keychain calls; overridden in tests to stand in for a secret service.
    virtual QFuture<SecretAnswer> readSecret();
    virtual QFuture<SecretAnswer> writeSecret(const QString &secret);

private:
    QString m_service;
    QString m_key;
    QString m_fallbackFile;
};

} // namespace tw::host
