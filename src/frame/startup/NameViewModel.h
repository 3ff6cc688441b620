#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace tw::cloud {
class IdentityClient;
}

namespace tw::frame {

// The name screen: first name (required) and last name (optional). Saves the trimmed first name
// and the trimmed last name, leaving the last name unset when it is blank.
class NameViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application context")
    Q_PROPERTY(QString firstName READ firstName WRITE setFirstName NOTIFY formChanged)
    Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY formChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY formChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY formChanged)
    Q_PROPERTY(QString error READ error NOTIFY formChanged)
public:
    explicit NameViewModel(cloud::IdentityClient &identity, QObject *parent = nullptr);

    QString firstName() const { return m_firstName; }
    void setFirstName(const QString &name);
    QString lastName() const { return m_lastName; }
    void setLastName(const QString &name);
    bool busy() const { return m_busy; }
    bool canSubmit() const { return !m_busy && !m_firstName.trimmed().isEmpty(); }
    QString error() const { return m_error; }

    Q_INVOKABLE void submit();

signals:
    void formChanged();

private:
    cloud::IdentityClient &m_identity;
    QString m_firstName;
    QString m_lastName;
    bool m_busy = false;
    QString m_error;
};

} // namespace tw::frame
