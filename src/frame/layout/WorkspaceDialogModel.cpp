/*
 * Runs one create-or-join dialog. Text comes in through `setText`. `submit` sends the trimmed text
 * to the backend, and the reply either adds the workspace to the store and clears the dialog, or
 * stores an error message. While a request is out, `busy` blocks both a second submit and a reset.
 */
#include "frame/layout/WorkspaceDialogModel.h"

#include "frame/layout/CallErrorText.h"

#include "cloud/BackendClient.h"
#include "model/stores/WorkspaceStore.h"

namespace tw::frame {

WorkspaceDialogModel::WorkspaceDialogModel(
    const QString &mode, cloud::BackendClient *backend, stores::WorkspaceStore &workspaces, QObject *parent)
    : QObject(parent)
    , m_mode(mode)
    , m_backend(backend)
    , m_workspaces(workspaces)
{
}

void WorkspaceDialogModel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_error.clear(); // the error was about the text as it was
    emit changed();
}

void WorkspaceDialogModel::submit()
{
    if (!canSubmit())
        return;
    // Any mode other than "create" is handled as a join.
    const bool creating = m_mode == QLatin1String("create");
    const QString fallback = creating ? QStringLiteral("Failed to create workspace")
                                      : QStringLiteral("Invalid or expired invite code");
    // With no backend, no request is made: the failure text appears at once and `busy` is never
    // set.
    if (!m_backend) {
        m_error = fallback;
        emit changed();
        return;
    }
    m_busy = true;
    m_error.clear();
    emit changed();
    auto api = m_backend->workspaces();
    // Trimming here matches `canSubmit`, which rejects text that is only whitespace.
    auto request = creating ? api.create(m_text.trimmed()) : api.join(m_text.trimmed());
    request.then(this, [this, fallback](const cloud::Reply<cloud::WorkspaceRecord> &reply) {
        m_busy = false;
        if (reply) {
            m_workspaces.addWorkspace(reply.value());
            // `m_busy` is cleared first because `reset` does nothing while busy, and the field
            // would otherwise keep the submitted text.
            reset();
            emit finished();
            return;
        }
        // The backend's error becomes the message, with the mode's fallback text used by
        // `callErrorText` when needed.
        m_error = callErrorText(reply.error(), fallback);
        emit changed();
    });
}

void WorkspaceDialogModel::reset()
{
    // Ignored while a request is running, so closing the dialog mid-request does not clear the
    // text the reply belongs to.
    if (m_busy)
        return;
    m_text.clear();
    m_error.clear();
    emit changed();
}

} // namespace tw::frame
