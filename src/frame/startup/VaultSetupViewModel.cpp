/*
 * Holds the vault setup form and creates the vault. create resolves the typed path, makes the
 * vault folders and, on success, stores the path and completes setup in the vault store. Changes
 * to path, editing, step and error all go out through the single changed signal.
 */
#include "VaultSetupViewModel.h"

#include "host/FileService.h"
#include "host/HostPaths.h"
#include "model/stores/VaultStore.h"
#include "vault/VaultLayout.h"

namespace tw::frame {

VaultSetupViewModel::VaultSetupViewModel(stores::VaultStore &vault, host::FileService &files, QObject *parent)
    : QObject(parent)
    , m_vault(vault)
    , m_files(files)
    , m_path(vault::defaultVaultPath())
{
    // If defaultVaultPath yields nothing, a home-relative fallback is proposed; resolvePath
    // expands its "~" when create runs.
    if (m_path.isEmpty())
        m_path = QStringLiteral("~/Documents/Tarnwick");
}

void VaultSetupViewModel::setPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    m_error.clear(); // an error is about the input as it was
    emit changed();
}

QString VaultSetupViewModel::pathLabel() const
{
    return m_path.isEmpty() ? QStringLiteral("…") : m_path;
}

void VaultSetupViewModel::setEditing(bool editing)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    emit changed();
}

QString VaultSetupViewModel::resolvePath(const QString &typed)
{
    const QString path = typed.trimmed();
    // Only a bare "~" or a "~/" prefix is expanded. "~/Vault" becomes the home folder joined with
    // "Vault", while "~other/x" is returned as typed.
    if (path == QLatin1String("~"))
        return host::HostPaths::homeFolder();
    if (path.startsWith(QLatin1String("~/")))
        return host::HostPaths::join(host::HostPaths::homeFolder(), path.mid(2));
    return path;
}

void VaultSetupViewModel::create()
{
    if (!canCreate())
        return;
    const QString root = resolvePath(m_path);
    m_error.clear();
    // Leaving edit mode and entering scaffolding share one changed emission.
    m_editing = false;
    m_scaffolding = true;
    emit changed();
    vault::ensureVaultFolders(m_files, root).then(this, [this, root](const host::Status &made) {
        m_scaffolding = false;
        if (!made) {
            m_error
                = made.error().isEmpty() ? QStringLiteral("Failed to create vault folders") : made.error();
            emit changed();
            return;
        }
        emit changed();
        // The path is stored before setup is completed, so anything reacting to completion already
        // finds the new path.
        m_vault.setVaultPath(root);
        m_vault.completeSetup();
    });
}

} // namespace tw::frame
