#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tw::docs {

// Who the local participant of a shared document is, as the identity service knows them.
struct LocalUser {
    QString id;
    QString firstName;
    QString lastName;
    QString email;
};

// The name others see: first name and, when present, a space and the last name; else the part of
// the e-mail address before the at sign; else "Anonymous".
QString participantName(const LocalUser &user);

// What the document page needs from outside the stores to open a shared room: the collaboration
// host (empty: documents open alone), a current session token for the room server, and the
// signed-in user. The application context makes one over its identity client; tests make their
// own. Without one the page edits alone.
class DocServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application context")
public:
    using TokenSource = std::function<QFuture<std::optional<QString>>()>;
    using UserSource = std::function<LocalUser()>;

    DocServices(QString collaborationHost, TokenSource token, UserSource user, QObject *parent = nullptr);

    QString collaborationHost() const { return m_host; }
    // A token, or nothing when none can be had (then no room is opened).
    QFuture<std::optional<QString>> sessionToken() const;
    LocalUser localUser() const;
    // Whether windows of this machine also meet without the server (on by default; tests of the
    // server's rooms turn it off).
    bool sameMachineChannel() const { return m_sameMachineChannel; }
    void setSameMachineChannel(bool on) { m_sameMachineChannel = on; }

private:
    QString m_host;
    TokenSource m_token;
    UserSource m_user;
    bool m_sameMachineChannel = true;
};

} // namespace tw::docs
