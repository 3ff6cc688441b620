/*
 * Drives the onboarding screen that either creates a workspace or joins one by code. The view
 * string moves between "choose", "create" and "join"; setters and view changes clear the error,
 * and the view cannot change while a request is busy. On success, create and join both pass the
 * backend's record to finishWith. finishWith makes the workspace's vault folders and welcome note,
 * resets the form and adds the workspace to the store. Request failures are shown as an error;
 * disk failures are only logged.
 */
#include "WorkspaceOnboardingViewModel.h"
#include "frame/startup/Log.h"

#include "frame/layout/CallErrorText.h"

#include "cloud/BackendClient.h"
#include "host/FileService.h"
#include "model/stores/VaultStore.h"
#include "model/stores/WorkspaceStore.h"
#include "vault/VaultLayout.h"

namespace tw::frame {

WorkspaceOnboardingViewModel::WorkspaceOnboardingViewModel(cloud::BackendClient &backend,
    stores::VaultStore &vault, stores::WorkspaceStore &workspaces, host::FileService &files,
    const model::Clock &clock, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_vault(vault)
    , m_workspaces(workspaces)
    , m_files(files)
    , m_clock(clock)
{
}

void WorkspaceOnboardingViewModel::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    m_error.clear();
    emit changed();
}

void WorkspaceOnboardingViewModel::setDescription(const QString &description)
{
    if (description == m_description)
        return;
    m_description = description;
    m_error.clear();
    emit changed();
}

void WorkspaceOnboardingViewModel::setCode(const QString &code)
{
    // Codes are kept upper-case, so typing "ab12" stores "AB12", and the no-change check compares
    // the upper-cased form.
    const QString upper = code.toUpper();
    if (upper == m_code)
        return;
    m_code = upper;
    m_error.clear();
    emit changed();
}

void WorkspaceOnboardingViewModel::showCreate()
{
    showView(QStringLiteral("create"));
}
void WorkspaceOnboardingViewModel::showJoin()
{
    showView(QStringLiteral("join"));
}
void WorkspaceOnboardingViewModel::back()
{
    showView(QStringLiteral("choose"));
}

void WorkspaceOnboardingViewModel::showView(const QString &view)
{
    // While a request is busy the view stays put, and its error is not cleared.
    if (m_busy)
        return;
    m_view = view;
    m_error.clear();
    emit changed();
}

void WorkspaceOnboardingViewModel::create()
{
    if (!canCreate())
        return;
    m_busy = true;
    m_error.clear();
    emit changed();
    // A blank description is sent as no description at all rather than as an empty string.
    const QString description = m_description.trimmed();
    m_backend.workspaces()
        .create(m_name.trimmed(), description.isEmpty() ? std::nullopt : std::optional<QString>(description))
        .then(this, [this](const cloud::Reply<cloud::WorkspaceRecord> &reply) {
            if (reply) {
                finishWith(reply.value());
                return;
            }
            // busy is cleared here only on failure; on success, finishWith clears it after the
            // disk work is done.
            m_busy = false;
            m_error = callErrorText(reply.error(), QStringLiteral("Failed to create workspace"));
            emit changed();
        });
}

void WorkspaceOnboardingViewModel::join()
{
    if (!canJoin())
        return;
    m_busy = true;
    m_error.clear();
    emit changed();
    // Only trimming happens here, because setCode has already upper-cased the code.
    m_backend.workspaces()
        .join(m_code.trimmed())
        .then(this, [this](const cloud::Reply<cloud::WorkspaceRecord> &reply) {
            if (reply) {
                finishWith(reply.value());
                return;
            }
            m_busy = false;
            m_error = callErrorText(reply.error(), QStringLiteral("Failed to join workspace"));
            emit changed();
        });
}

void WorkspaceOnboardingViewModel::finishWith(const model::Workspace &received)
{
    model::Workspace workspace = received;
    // The reply's rootPath is dropped, as it is for workspaces listed at start-up.
    workspace.rootPath.reset();
    const QString root = m_vault.vaultPathText();
    const auto done = [this, workspace] {
        m_busy = false;
        m_name.clear();
        m_description.clear();
        m_code.clear();
        m_view = QStringLiteral("choose");
        emit changed();
        // The form is reset and changed is emitted before the workspace reaches the store.
        m_workspaces.addWorkspace(workspace);
    };
    vault::ensureWorkspaceFolders(m_files, root, workspace.name)
        .then(this, [this, root, workspace, done](const host::Status &folders) {
            // A folder failure is logged, and the welcome note is still attempted.
            if (!folders)
                qCWarning(lcStartup, "[tw] could not create the folders of workspace %s: %s",
                    qPrintable(workspace.id), qPrintable(folders.error()));
            // The note's timestamp comes from the injected clock as ISO text.
            vault::writeWelcomeNote(m_files, root, workspace.name, m_clock.nowIso())
                .then(this, [workspace, done](const host::Status &note) {
                    if (!note)
                        qCWarning(lcStartup, "[tw] could not write the welcome note of workspace %s: %s",
                            qPrintable(workspace.id), qPrintable(note.error()));
                    // Runs whether or not the note was written, so disk failures never keep an
                    // accepted workspace out of the store.
                    done();
                });
        });
}

} // namespace tw::frame
