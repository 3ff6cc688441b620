/*
 * Backs the sign-in screen. The getters pick texts by mode, the setters drop a stale error, and
 * submit hands the form to the identity client's signIn or signUp. Every form change goes out
 * through formChanged, and mode changes also go out through modeChanged.
 */
#include "SignInViewModel.h"

#include "cloud/IdentityClient.h"

namespace tw::frame {

SignInViewModel::SignInViewModel(cloud::IdentityClient &identity, QObject *parent)
    : QObject(parent)
    , m_identity(identity)
{
    // Once signed in, the typed password is not kept.
    connect(&identity, &cloud::IdentityClient::userChanged, this, [this] {
        // The emptiness check avoids a needless formChanged when the password is already empty,
        // for example after submit's success handler cleared it.
        if (m_identity.isSignedIn() && !m_password.isEmpty()) {
            m_password.clear();
            emit formChanged();
        }
    });
}

QString SignInViewModel::subtitle() const
{
    return m_signUp ? QStringLiteral("Create your account") : QStringLiteral("Your AI agent workspace");
}

QString SignInViewModel::switchPrompt() const
{
    return m_signUp ? QStringLiteral("Already have an account?") : QStringLiteral("Don't have an account?");
}

QString SignInViewModel::switchAction() const
{
    return m_signUp ? QStringLiteral("Sign in") : QStringLiteral("Sign up");
}

void SignInViewModel::setEmail(const QString &email)
{
    if (email == m_email)
        return;
    m_email = email;
    m_error.clear(); // an error is about the input as it was
    emit formChanged();
}

void SignInViewModel::setPassword(const QString &password)
{
    if (password == m_password)
        return;
    m_password = password;
    m_error.clear(); // an error is about the input as it was
    emit formChanged();
}

bool SignInViewModel::canSubmit() const
{
    // Only the e-mail is trimmed, so an address of spaces blocks submission while a password of
    // spaces is accepted; `busy` blocks a second request while one is in flight.
    return !m_busy && !m_email.trimmed().isEmpty() && !m_password.isEmpty();
}

void SignInViewModel::switchMode()
{
    m_signUp = !m_signUp;
    m_error.clear();
    emit modeChanged();
    // formChanged is emitted as well because the cleared error is a form property.
    emit formChanged();
}

void SignInViewModel::submit()
{
    if (!canSubmit())
        return;
    m_busy = true;
    m_error.clear();
    emit formChanged();
    // E-mail and password are passed exactly as typed, untrimmed.
    auto pending = m_signUp ? m_identity.signUp(m_email, m_password) : m_identity.signIn(m_email, m_password);
    // The continuation has `this` as its Qt context, so it does not run if the view model is
    // destroyed first.
    pending.then(this, [this](const host::Status &status) {
        m_busy = false;
        // On success only the password is cleared; the e-mail stays, and the signed-in user
        // arrives through the identity client's own signals.
        if (status)
            m_password.clear();
        else
            m_error = status.error();
        emit formChanged();
    });
}

} // namespace tw::frame
