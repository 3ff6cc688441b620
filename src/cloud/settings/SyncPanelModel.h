#pragma once

#include "cloud/SyncProgress.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tw::cloud {
class SyncState;
}
namespace tw::cloud::sync {
class SyncEngine;
}

namespace tw::cloud::settings {

// The "Vault Sync" panel of the settings page: which of its three faces shows (enable, unlock,
// active), every text it composes and the enabling of its buttons, from the sync state. The
// passphrase fields stay in the view; their text is handed over only when submitted and is not
// kept here.
class SyncPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings services")
    // "enable" (not set up), "unlock" (set up, no key held) or "active" (a key is held)
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(QString workspaceName READ workspaceName NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString enableHint READ enableHint NOTIFY changed)
    Q_PROPERTY(QString enableButtonText READ enableButtonText NOTIFY changed)
    Q_PROPERTY(QString unlockButtonText READ unlockButtonText NOTIFY changed)
    Q_PROPERTY(QString storageText READ storageText NOTIFY changed)
    Q_PROPERTY(qreal storageFraction READ storageFraction NOTIFY changed)
    Q_PROPERTY(QString lastSyncedText READ lastSyncedText NOTIFY changed)
    // "" (no status line), "busy", "done" or "error"
    Q_PROPERTY(QString statusKind READ statusKind NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool syncing READ syncing NOTIFY changed)
    Q_PROPERTY(bool canSyncNow READ canSyncNow NOTIFY changed)
    Q_PROPERTY(QString syncButtonText READ syncButtonText NOTIFY changed)

public:
    // `workspaceName` and `vaultOpen` are read whenever the panel's texts are composed.
    SyncPanelModel(sync::SyncEngine &engine, SyncState &state, std::function<QString()> workspaceName,
        std::function<bool()> vaultOpen, QObject *parent = nullptr);

    QString mode() const;
    QString workspaceName() const { return m_workspaceName(); }
    bool working() const { return m_working; }
    QString error() const { return m_error; }
    QString enableHint() const;
    QString enableButtonText() const;
    QString unlockButtonText() const;
    QString storageText() const;
    qreal storageFraction() const;
    QString lastSyncedText() const;
    QString statusKind() const;
    QString statusText() const { return statusText(m_status()); }
    bool syncing() const;
    bool canSyncNow() const;
    QString syncButtonText() const;

    Q_INVOKABLE bool canEnable(const QString &passphrase, const QString &confirmation) const;
    Q_INVOKABLE void enable(const QString &passphrase, const QString &confirmation);
    Q_INVOKABLE bool canUnlock(const QString &passphrase) const;
    Q_INVOKABLE void unlock(const QString &passphrase);
    Q_INVOKABLE void lock();
    Q_INVOKABLE void syncNow();
    // Typing in a field clears the error line.
    Q_INVOKABLE void clearError();
    // Notices that the state changed (the application connects the sync state to it).
    void refresh() { emit changed(); }

    // "512 B", "1.5 KB", "2.0 MB", "5.00 GB".
    static QString sizeText(qint64 bytes);
    // The status line's text for a phase other than "idle".
    static QString statusText(const SyncProgress &progress);

signals:
    void changed();
    // A passphrase was taken (enable or unlock succeeded): the view clears its fields.
    void passphraseAccepted();

private:
    void setWorking(bool working);
    void setError(const QString &error);

    std::function<const SyncProgress &()> m_status;
    sync::SyncEngine &m_engine;
    SyncState &m_state;
    std::function<QString()> m_workspaceName;
    std::function<bool()> m_vaultOpen;
    bool m_working = false;
    QString m_error;
};

} // namespace tw::cloud::settings
