// Remote carets in the editor: two editors on replicas of one document exchange updates and
// presence; each shows the other's caret where it belongs as text moves under it, with the name
// only while the other is active.
#include "docs/collab/RoomPresence.h"
#include "docs/editor/EditorController.h"
#include "docs/editor/RemoteCursorModel.h"

#include "ycrdt/Awareness.h"
#include "ycrdt/Doc.h"

#include <QTest>
#include <QTextDocument>

using namespace tw::docs;

namespace {

// One participant: an editor over its own replica, with presence and the carets it shows.
struct Participant {
    explicit Participant(const QString &name, const QString &color, qint64 *clock)
        : presence(doc.clientId(), [clock] { return *clock; })
    {
        controller.attach(&surface, &doc);
        cursors.setClock([clock] { return *clock; });
        cursors.setController(&controller);
        cursors.setPresence(&presence);
        presence.setLocalUser(name, color);
    }
    QVariant role(int row, RemoteCursorModel::Role role) const { return cursors.index(row).data(role); }

    ycrdt::Doc doc;
    QTextDocument surface;
    EditorController controller;
    collab::RoomPresence presence;
    RemoteCursorModel cursors;
};

// Everything one says reaches the other, as a room would carry it.
void link(Participant &from, Participant &to)
{
    QObject::connect(from.controller.document(), &EditorDocument::localUpdate, to.controller.document(),
        [&to](const QByteArray &update) { to.controller.document()->applyRemoteUpdate(update); });
    from.presence.awareness().onUpdate([&from, &to](const ycrdt::Awareness::Changes &changes, bool local) {
        if (!local)
            return;
        std::vector<uint64_t> clients = changes.added;
        clients.insert(clients.end(), changes.updated.begin(), changes.updated.end());
        to.presence.awareness().applyUpdate(from.presence.awareness().encodeUpdate(clients));
    });
}

} // namespace

class TestRemoteCursors : public QObject {
    Q_OBJECT
private slots:
    void caretsFollowTheText()
    {
        qint64 clock = 1000;
        Participant ada(QStringLiteral("Ada"), QStringLiteral("#e11d48"), &clock);
        Participant bob(QStringLiteral("Bob"), QStringLiteral("#2563eb"), &clock);
        link(ada, bob);
        link(bob, ada);
        // Presence set before the link is announced again, as a room's greeting would.
        ada.presence.setLocalUser(QStringLiteral("Ada"), QStringLiteral("#e11d48"));
        bob.presence.setLocalUser(QStringLiteral("Bob"), QStringLiteral("#2563eb"));
        ada.controller.load(QStringLiteral("Hello world\n\nSecond line"));
        QCOMPARE(bob.surface.toPlainText(), QStringLiteral("Hello world\nSecond line"));

        ada.controller.setCursorPosition(6);
        QCOMPARE(bob.cursors.rowCount(), 1);
        QCOMPARE(bob.role(0, RemoteCursorModel::PositionRole).toInt(), 6);
        QCOMPARE(bob.role(0, RemoteCursorModel::NameRole).toString(), "Ada");
        QCOMPARE(bob.role(0, RemoteCursorModel::ColorRole).toString(), "#e11d48");
        QVERIFY(bob.role(0, RemoteCursorModel::ActiveRole).toBool());

        // Bob types before Ada's caret: it stays on the same character.
        bob.controller.setCursorPosition(0);
        bob.controller.type(QStringLiteral("Oh "));
        QCOMPARE(ada.surface.toPlainText(), QStringLiteral("Oh Hello world\nSecond line"));
        QCOMPARE(bob.role(0, RemoteCursorModel::PositionRole).toInt(), 9);
        // And Ada sees Bob's caret after what he typed, in the second block when he goes there.
        QCOMPARE(ada.cursors.rowCount(), 1);
        QCOMPARE(ada.role(0, RemoteCursorModel::PositionRole).toInt(), 3);
        bob.controller.setCursorPosition(17);
        QCOMPARE(ada.role(0, RemoteCursorModel::PositionRole).toInt(), 17);

        // A selection carries its anchor.
        ada.controller.setSelectionStart(3);
        ada.controller.setSelectionEnd(8);
        ada.controller.setCursorPosition(8);
        QCOMPARE(bob.role(0, RemoteCursorModel::AnchorRole).toInt(), 3);
        QCOMPARE(bob.role(0, RemoteCursorModel::PositionRole).toInt(), 8);

        // Quiet for three seconds: the caret stays, the name goes.
        clock += RemoteCursorModel::kActiveMs + 1;
        bob.cursors.refresh();
        QCOMPARE(bob.cursors.rowCount(), 1);
        QVERIFY(!bob.role(0, RemoteCursorModel::ActiveRole).toBool());
        ada.controller.setCursorPosition(2);
        QVERIFY(bob.role(0, RemoteCursorModel::ActiveRole).toBool());

        // Leaving removes the caret.
        bob.presence.awareness().removeStates({ ada.doc.clientId() });
        QCOMPARE(bob.cursors.rowCount(), 0);
    }
};

QTEST_MAIN(TestRemoteCursors)
#include "tst_cursors.moc"
