/*
 * Publishes the local caret and selection into the room's awareness state and lists other clients'
 * carets as a Qt list model. The editor controller and the presence object must both be set before
 * anything is published or listed; each setter reconnects its signals, then publishes and
 * refreshes. refresh rebuilds every row from the awareness states, mapping each client's relative
 * positions into the current document. A client counts as active while its state changed within
 * kActiveMs, and a single-shot timer runs refresh again when the earliest active client goes
 * quiet.
 */
#include "RemoteCursorModel.h"

#include "docs/collab/RoomPresence.h"
#include "docs/editor/EditorController.h"

#include "ycrdt/Awareness.h"
#include "ycrdt/AwarenessCursor.h"

#include <QElapsedTimer>

namespace tw::docs {

RemoteCursorModel::RemoteCursorModel(QObject *parent)
    : QAbstractListModel(parent)
{
    m_activity.setSingleShot(true);
    connect(&m_activity, &QTimer::timeout, this, &RemoteCursorModel::refresh);
}

// Uses the injected m_now clock if set; otherwise it uses a monotonic clock started on first use,
// so times are milliseconds since then and only their differences matter.
qint64 RemoteCursorModel::now() const
{
    if (m_now)
        return m_now();
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

void RemoteCursorModel::setController(EditorController *controller)
{
    if (m_controller == controller)
        return;
    // Every connection from the old controller to this model is dropped.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (controller) {
        connect(controller, &EditorController::cursorPositionChanged, this, &RemoteCursorModel::publishLocal);
        connect(controller, &EditorController::selectionChanged, this, &RemoteCursorModel::publishLocal);
        // Edits move the characters the carets sit on.
        connect(controller, &EditorController::markdownChanged, this, &RemoteCursorModel::refresh);
    }
    emit controllerChanged();
    publishLocal();
    refresh();
}

QObject *RemoteCursorModel::presence() const
{
    return m_presence;
}

void RemoteCursorModel::setPresence(QObject *presence)
{
    auto *typed = qobject_cast<collab::RoomPresence *>(presence);
    if (m_presence == typed)
        return;
    disconnect(m_presenceConnection);
    m_presence = typed;
    // The change history belongs to the old room, so it is cleared; clients are then seen as just
    // changed and show as active at first.
    m_lastSeen.clear();
    m_lastChangeMs.clear();
    if (typed)
        m_presenceConnection
            = connect(typed, &collab::RoomPresence::changed, this, &RemoteCursorModel::refresh);
    emit presenceChanged();
    publishLocal();
    refresh();
}

void RemoteCursorModel::publishLocal()
{
    if (!m_presence || !m_controller || !m_controller->document())
        return;
    EditorDocument &document = *m_controller->document();
    // The anchor is the end of the selection opposite the caret. Example: selection 5 to 9 with
    // the caret at 5 gives anchor 9; with no selection the anchor equals the head.
    const int head = m_controller->cursorPosition();
    int anchor = head;
    if (m_controller->selectionStart() != m_controller->selectionEnd())
        anchor = head == m_controller->selectionStart() ? m_controller->selectionEnd()
                                                        : m_controller->selectionStart();
    const auto headPosition = document.relativePosition(head);
    const auto anchorPosition = document.relativePosition(anchor);
    ycrdt::Awareness &awareness = m_presence->awareness();
    // If either position cannot be made relative to the shared document, the local cursor is
    // cleared rather than left stale.
    if (!headPosition || !anchorPosition) {
        ycrdt::setLocalCursor(awareness, std::nullopt);
        return;
    }
    const auto current = ycrdt::cursorOf(awareness, awareness.clientId());
    // Publishing only when the cursor actually changed avoids sending identical awareness updates
    // on every signal.
    if (current && current->anchor == *anchorPosition && current->head == *headPosition)
        return;
    ycrdt::setLocalCursor(awareness, ycrdt::AwarenessCursor { *anchorPosition, *headPosition });
}

void RemoteCursorModel::refresh()
{
    QList<Cursor> rows;
    qint64 nextExpiry = -1;
    if (m_presence && m_controller && m_controller->document()) {
        EditorDocument &document = *m_controller->document();
        ycrdt::Awareness &awareness = m_presence->awareness();
        const qint64 current = now();
        for (const auto &[client, state] : awareness.states()) {
            if (client == awareness.clientId())
                continue;
            // The whole state is compared as JSON, so any change, to the cursor or the user
            // fields, counts as activity.
            const QByteArray seen = QByteArray::fromStdString(state.toJson());
            if (m_lastSeen.value(client) != seen) {
                m_lastSeen.insert(client, seen);
                m_lastChangeMs.insert(client, current);
            }
            const auto cursor = ycrdt::cursorOf(awareness, client);
            if (!cursor)
                continue;
            Cursor row;
            row.clientId = client;
            row.position = document.surfacePosition(cursor->head);
            row.anchor = document.surfacePosition(cursor->anchor);
            // A caret that no longer maps into the document is left out; an anchor that no longer
            // maps collapses onto the caret.
            if (row.position < 0)
                continue;
            if (row.anchor < 0)
                row.anchor = row.position;
            const ycrdt::Any &user = state["user"];
            row.name = user["name"].isString() ? QString::fromStdString(user["name"].toString()) : QString();
            row.color = user["color"].isString() ? QString::fromStdString(user["color"].toString())
                                                 : QStringLiteral("#64748B");
            // Example: if a client's state last changed 300 ms ago, it is active with kActiveMs
            // minus 300 left; the smallest such value over all clients is kept.
            const qint64 quietFor = current - m_lastChangeMs.value(client, current);
            row.active = quietFor < kActiveMs;
            if (row.active) {
                const qint64 left = kActiveMs - quietFor;
                nextExpiry = nextExpiry < 0 ? left : std::min(nextExpiry, left);
            }
            rows.append(row);
        }
    }
    // The model is reset as a whole; countChanged is emitted only when the number of rows differs.
    const bool countChangedNow = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = rows;
    endResetModel();
    if (countChangedNow)
        emit countChanged();
    if (nextExpiry >= 0)
        m_activity.start(int(nextExpiry) + 1);
}

// A flat list: only the invisible root has rows.
int RemoteCursorModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RemoteCursorModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Cursor &row = m_rows.at(index.row());
    switch (role) {
    case ClientIdRole:
        return qulonglong(row.clientId);
    case NameRole:
        return row.name;
    case ColorRole:
        return row.color;
    case PositionRole:
        return row.position;
    case AnchorRole:
        return row.anchor;
    case ActiveRole:
        return row.active;
    default:
        return {};
    }
}

// Names under which QML delegates read each role.
QHash<int, QByteArray> RemoteCursorModel::roleNames() const
{
    return { { ClientIdRole, "clientId" }, { NameRole, "name" }, { ColorRole, "color" },
        { PositionRole, "position" }, { AnchorRole, "anchor" }, { ActiveRole, "active" } };
}

} // namespace tw::docs
