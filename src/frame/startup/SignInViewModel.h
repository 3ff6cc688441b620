#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace tw::cloud {
class IdentityClient;
}

namespace tw::frame {

// The sign-in screen: two modes, sign-in first, each with its own texts and form (e-mail and
// password). A successful submission makes the identity client report a signed-in user and the
// gate chain moves on by itself; a failure shows the service's message in place until the
// e-mail address or the password changes.
class SignInViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application context")
    Q_PROPERTY(bool signUpMode READ signUpMode NOTIFY modeChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY modeChanged)
    Q_PROPERTY(QString switchPrompt READ switchPrompt NOTIFY modeChanged)
    Q_PROPERTY(QString switchAction READ switchAction NOTIFY modeChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY formChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY formChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY formChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY formChanged)
    Q_PROPERTY(QString error READ error NOTIFY formChanged)
public:
    explicit SignInViewModel(cloud::IdentityClient &identity, QObject *parent = nullptr);

    bool signUpMode() const { return m_signUp; }
    QString subtitle() const;
    QString switchPrompt() const;
    QString switchAction() const;
    QString email() const { return m_email; }
    void setEmail(const QString &email);
    QString password() const { return m_password; }
    void setPassword(const QString &password);
    bool busy() const { return m_busy; }
    bool canSubmit() const;
    QString error() const { return m_error; }

    // Switches between sign-in and sign-up; the e-mail address stays, the error goes.
    Q_INVOKABLE void switchMode();
    Q_INVOKABLE void submit();

signals:
    void modeChanged();
    void formChanged();

private:
    cloud::IdentityClient &m_identity;
    bool m_signUp = false;
    QString m_email;
    QString m_password;
    bool m_busy = false;
    QString m_error;
};

} // namespace tw::frame
