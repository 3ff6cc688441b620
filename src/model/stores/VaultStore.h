#pragma once

#include "model/stores/StoreBase.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tw::host {
class Preferences;
}

namespace tw::stores {

// Where the vault is, whether its setup has finished, and the title of the document open in
// the editor. The first two are kept in the preferences "vault_path" and "vault_setup_complete".
class VaultStore : public StoreBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the stores")
    Q_PROPERTY(QString vaultPath READ vaultPathText NOTIFY vaultPathChanged)
    Q_PROPERTY(bool hasVaultPath READ hasVaultPath NOTIFY vaultPathChanged)
    Q_PROPERTY(bool isSetupComplete READ isSetupComplete NOTIFY setupCompleteChanged)
    Q_PROPERTY(QString currentNoteTitle READ currentNoteTitle WRITE setCurrentNoteTitle NOTIFY
            currentNoteTitleChanged)
    Q_PROPERTY(QString pendingNoteTitle READ pendingNoteTitleText NOTIFY pendingNoteTitleChanged)
public:
    // Reads both preferences now; `preferences` must outlive the store.
    explicit VaultStore(host::Preferences &preferences, QObject *parent = nullptr);

    const std::optional<QString> &vaultPath() const { return m_vaultPath; }
    QString vaultPathText() const { return m_vaultPath.value_or(QString()); }
    bool hasVaultPath() const { return m_vaultPath.has_value() && !m_vaultPath->isEmpty(); }
    bool isSetupComplete() const { return m_setupComplete; }
    QString currentNoteTitle() const { return m_currentNoteTitle; }
    const std::optional<QString> &pendingNoteTitle() const { return m_pendingNoteTitle; }
    QString pendingNoteTitleText() const { return m_pendingNoteTitle.value_or(QString()); }

    Q_INVOKABLE void setVaultPath(const QString &path);
    Q_INVOKABLE void completeSetup();
    Q_INVOKABLE void setCurrentNoteTitle(const QString &title);
    void setPendingNoteTitle(const std::optional<QString> &title);

signals:
    void vaultPathChanged();
    void setupCompleteChanged();
    void currentNoteTitleChanged();
    void pendingNoteTitleChanged();

private:
    host::Preferences &m_preferences;
    std::optional<QString> m_vaultPath;
    bool m_setupComplete = false;
    QString m_currentNoteTitle;
    std::optional<QString> m_pendingNoteTitle;
};

} // namespace tw::stores
