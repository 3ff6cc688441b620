#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>
#include <functional>

namespace tw::docs {

class EditorController;

namespace collab {
class RoomPresence;
}

// The other participants' carets and selections in this editor, from the room's presence, and
// the local one published into it. Each participant's selection travels as relative positions
// (the "cursor" field: anchor and head), so it stays on the same characters while anyone edits.
// A participant is "active" for a few seconds after its caret moved or its presence changed:
// the editor shows its name label only then.
class RemoteCursorModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        tw::docs::EditorController *controller READ controller WRITE setController NOTIFY controllerChanged)
    // A RoomPresence (typed loosely so pages can pass whatever their room handle holds).
    Q_PROPERTY(QObject *presence READ presence WRITE setPresence NOTIFY presenceChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { ClientIdRole = Qt::UserRole + 1, NameRole, ColorRole, PositionRole, AnchorRole, ActiveRole };
    static constexpr qint64 kActiveMs = 3000;

    explicit RemoteCursorModel(QObject *parent = nullptr);

    EditorController *controller() const { return m_controller; }
    void setController(EditorController *controller);
    QObject *presence() const;
    void setPresence(QObject *presence);
    // Milliseconds for activity; the system's monotonic clock when not set (tests set their own).
    void setClock(std::function<qint64()> nowMs) { m_now = std::move(nowMs); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Recomputes the rows (presence or content changed, or activity may have run out).
    void refresh();

signals:
    void controllerChanged();
    void presenceChanged();
    void countChanged();

private:
    struct Cursor {
        quint64 clientId = 0;
        QString name;
        QString color;
        int position = -1;
        int anchor = -1;
        bool active = false;
    };
    void publishLocal();
    qint64 now() const;

    QPointer<EditorController> m_controller;
    QPointer<collab::RoomPresence> m_presence;
    std::function<qint64()> m_now;
    QList<Cursor> m_rows;
    QHash<quint64, QByteArray> m_lastSeen; // each participant's state as last seen
    QHash<quint64, qint64> m_lastChangeMs;
    QTimer m_activity;
    QMetaObject::Connection m_presenceConnection;
};

} // namespace tw::docs
