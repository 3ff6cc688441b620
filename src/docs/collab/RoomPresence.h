#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace ycrdt {
class Awareness;
}

namespace tw::docs::collab {

// One participant of a room as its awareness state names it.
struct Participant {
    quint64 clientId = 0;
    QString name;
    QString color;
    QVariantMap state; // the whole awareness state (user, cursor, ...)
};

// Who is in a room and what they show (name, colour, selection), as QML binds to it. Wraps the
// room's awareness: the local participant's state is set here, everyone's is read here, and
// `changed` fires when a participant arrives, changes what it shows or leaves (renewals that
// change nothing stay quiet).
class RoomPresence : public QObject {
    Q_OBJECT
    Q_PROPERTY(qulonglong localClientId READ localClientId CONSTANT)
public:
    // `nowMs` times the states (milliseconds); the system clock when not given.
    RoomPresence(quint64 clientId, std::function<qint64()> nowMs = {}, QObject *parent = nullptr);
    ~RoomPresence() override;

    ycrdt::Awareness &awareness() { return *m_awareness; }
    quint64 localClientId() const;

    // The awareness field `user` = {name, color} of the local participant.
    Q_INVOKABLE void setLocalUser(const QString &name, const QString &color);
    // Any other field of the local state (the editor's "cursor").
    void setLocalField(const std::string &field, const QVariant &value);

    // The participants besides the local one (who is editing besides me), by client id. Views
    // draw them through the editor's remote-cursor list model.
    QList<Participant> others() const;

signals:
    void changed();

private:
    std::unique_ptr<ycrdt::Awareness> m_awareness;
    int m_subscription = 0;
};

} // namespace tw::docs::collab
