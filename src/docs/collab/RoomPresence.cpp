/*
 * Bridges the room's awareness to Qt. Values cross between ycrdt::Any and QVariant as JSON, every
 * awareness change raises changed(), and others() reads each non-local client's state into a
 * Participant. The subscription made in the constructor is removed in the destructor, while
 * m_awareness still exists.
 */
#include "RoomPresence.h"

#include "ycrdt/Awareness.h"

#include <QJsonDocument>
#include <QMetaObject>

namespace tw::docs::collab {

namespace {

QVariant toVariant(const ycrdt::Any &value)
{
    // Wrapping the value in a one-element array lets a bare scalar parse as a document too; a
    // parse failure leaves the list empty and yields an invalid QVariant.
    const QByteArray json = QByteArray::fromStdString("[" + value.toJson() + "]");
    const QVariantList wrapped = QJsonDocument::fromJson(json).toVariant().toList();
    return wrapped.isEmpty() ? QVariant() : wrapped.constFirst();
}

ycrdt::Any toAny(const QVariant &value)
{
    // The same array wrapping in the other direction; if nothing comes back, the result is null.
    const QByteArray json = QJsonDocument::fromVariant(QVariantList { value }).toJson(QJsonDocument::Compact);
    const ycrdt::Any wrapped = ycrdt::Any::fromJson(json.toStdString());
    return wrapped.toArray().empty() ? ycrdt::Any(nullptr) : wrapped.toArray().front();
}

} // namespace

RoomPresence::RoomPresence(quint64 clientId, std::function<qint64()> nowMs, QObject *parent)
    : QObject(parent)
{
    // The clock stays empty when nowMs is not given, which leaves the choice of clock to the
    // awareness.
    std::function<uint64_t()> clock;
    if (nowMs)
        clock = [nowMs = std::move(nowMs)] { return uint64_t(nowMs()); };
    m_awareness = std::make_unique<ycrdt::Awareness>(clientId, std::move(clock));
    // Which changes reach this callback is up to the awareness's onChange; every call, local or
    // remote, becomes one changed().
    m_subscription
        = m_awareness->onChange([this](const ycrdt::Awareness::Changes &, bool) { emit changed(); });
}

RoomPresence::~RoomPresence()
{
    m_awareness->off(m_subscription);
}

quint64 RoomPresence::localClientId() const
{
    return m_awareness->clientId();
}

void RoomPresence::setLocalUser(const QString &name, const QString &color)
{
    // The whole `user` field is replaced, so both name and color must be passed each time.
    m_awareness->setLocalStateField(
        "user", ycrdt::Any::object({ { "name", name.toStdString() }, { "color", color.toStdString() } }));
}

void RoomPresence::setLocalField(const std::string &field, const QVariant &value)
{
    m_awareness->setLocalStateField(field, toAny(value));
}

QList<Participant> RoomPresence::others() const
{
    QList<Participant> out;
    // A state with no `user` object, such as one holding only a cursor, still yields a
    // Participant, with an empty name and color.
    for (const auto &[client, state] : m_awareness->states()) {
        if (client == m_awareness->clientId())
            continue;
        const QVariantMap map = toVariant(state).toMap();
        const QVariantMap user = map.value(QStringLiteral("user")).toMap();
        out.append({ client, user.value(QStringLiteral("name")).toString(),
            user.value(QStringLiteral("color")).toString(), map });
    }
    return out;
}

} // namespace tw::docs::collab
