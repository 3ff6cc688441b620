/*
 * Holds the name form's state and sends it to the identity client. Every change, including busy
 * and error, is announced through the one formChanged signal.
 */
#include "NameViewModel.h"

#include "cloud/IdentityClient.h"

namespace tw::frame {

NameViewModel::NameViewModel(cloud::IdentityClient &identity, QObject *parent)
    : QObject(parent)
    , m_identity(identity)
{
}

void NameViewModel::setFirstName(const QString &name)
{
    if (name == m_firstName)
        return;
    m_firstName = name;
    m_error.clear(); // an error is about the input as it was
    emit formChanged();
}

void NameViewModel::setLastName(const QString &name)
{
    if (name == m_lastName)
        return;
    m_lastName = name;
    m_error.clear(); // an error is about the input as it was
    emit formChanged();
}

void NameViewModel::submit()
{
    // Ignored while busy or while the first name is blank, so repeated presses send at most one
    // request at a time.
    if (!canSubmit())
        return;
    m_busy = true;
    m_error.clear();
    emit formChanged();
    const QString last = m_lastName.trimmed();
    m_identity.updateName(m_firstName.trimmed(), last.isEmpty() ? std::nullopt : std::optional<QString>(last))
        .then(this, [this](const host::Status &status) {
            m_busy = false;
            if (!status)
                m_error = status.error().isEmpty() ? QStringLiteral("Failed to save name") : status.error();
            emit formChanged();
        });
}

} // namespace tw::frame
