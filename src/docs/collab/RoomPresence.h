#pragma once

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace ycrdt {
class Awareness;
}

namespace tw::docs::collab {

// Who is in a room and what they show (name, colour, selection), as QML binds to it. Wraps the
// room's awareness: the local participant's state is set here, everyone's is read here, and
// `changed` fires when a participant arrives, changes what it shows or leaves (renewals that
// change nothing stay quiet).
class RoomPresence : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList participants READ participants NOTIFY changed)
    Q_PROPERTY(QVariantList others READ others NOTIFY changed)
    Q_PROPERTY(QVariantMap localUser READ localUser NOTIFY changed)
    Q_PROPERTY(qulonglong localClientId READ localClientId CONSTANT)
public:
    // `nowMs` times the states (milliseconds); the system clock when not given.
    RoomPresence(quint64 clientId, std::function<qint64()> nowMs = {}, QObject *parent = nullptr);
    ~RoomPresence() override;

    ycrdt::Awareness &awareness() { return *m_awareness; }
    quint64 localClientId() const;

    // The awareness field `user` = {name, color} of the local participant.
    Q_INVOKABLE void setLocalUser(const QString &name, const QString &color);
    QVariantMap localUser() const;
    // Any other field of the local state (the editor's "cursor").
    void setLocalField(const std::string &field, const QVariant &value);

    // Every participant by client id, as {clientId, name, color, local, state}.
    QVariantList participants() const;
    // The same without the local participant (who is editing besides me).
    QVariantList others() const;
    Q_INVOKABLE QVariantMap stateOf(qulonglong clientId) const;

signals:
    void changed();

private:
    QVariantList list(bool withLocal) const;

    std::unique_ptr<ycrdt::Awareness> m_awareness;
    int m_subscription = 0;
};

} // namespace tw::docs::collab
