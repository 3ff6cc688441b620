// Documents, shared types, observers and the handling of malformed or hostile updates.
#include "ycrdt/Array.h"
#include "ycrdt/Awareness.h"
#include "ycrdt/Doc.h"
#include "ycrdt/Error.h"
#include "ycrdt/Map.h"
#include "ycrdt/Sync.h"
#include "ycrdt/Text.h"
#include "ycrdt/XmlElement.h"
#include "ycrdt/XmlFragment.h"
#include "ycrdt/XmlText.h"

#include <QTest>

using namespace ycrdt;

// Registers Bytes with Qt's meta-type system so it can be a QTest data column read with QFETCH.
Q_DECLARE_METATYPE(ycrdt::Bytes)

namespace {

// An update with text, map and array content and a deletion, made by client 7.
Bytes sampleUpdate()
{
    // After remove(2, 2) drops "ll", the text reads "heo world".
    Doc d(7);
    d.getText("t").insert(0, "hello world");
    d.getText("t").format(0, 5, { { "bold", Any(true) } });
    d.getText("t").remove(2, 2);
    d.getMap("m").set("k", Any::object({ { "a", Any(1) } }));
    d.getArray("a").insert(0, { Any(1), Any("x") });
    return d.encodeStateAsUpdate();
}

// Sums the structs stored for each client, to check that decoding did not expand ranges into many
// structs.
size_t structCount(const Doc &d)
{
    size_t n = 0;
    for (const auto &[client, structs] : d.store().clients())
        n += structs.size();
    return n;
}

} // namespace

class TestDoc : public QObject {
    Q_OBJECT
private slots:
    void textEditing()
    {
        Doc d(1);
        Text t = d.getText("t");
        t.insert(0, "Hello 😀 world");
        QCOMPARE(t.length(), uint64_t(14)); // the emoji counts two UTF-16 units
        // Removes index 5 (space), 6–7 (emoji) and 8 (space), leaving "Helloworld".
        t.remove(5, 4);
        QCOMPARE(t.toString(), std::string("Helloworld"));
        t.format(0, 5, { { "bold", Any(true) } });
        t.insertEmbed(5, Any::object({ { "image", Any("x.png") } }));
        auto delta = t.toDelta();
        // Three ops: bold "Hello", the embed, then plain "world".
        QCOMPARE(delta.size(), size_t(3));
        QCOMPARE(delta[0].text, std::string("Hello"));
        QVERIFY(delta[0].attributes == (Attributes { { "bold", Any(true) } }));
        QVERIFY(!delta[1].values.empty());
        QCOMPARE(delta[2].text, std::string("world"));
        QVERIFY_THROWS_EXCEPTION(UsageError, t.insert(100, "x"));
        QVERIFY_THROWS_EXCEPTION(UsageError, t.remove(5, 100));
    }

    void mapsArraysAndXml()
    {
        Doc d(1);
        Map m = d.getMap("m");
        m.set("a", Any(1));
        m.set("a", Any("two"));
        Array list = m.setArray("list");
        list.insert(0, { Any(1), Any(2), Any(3) });
        // Removes the element at index 1, the 2, leaving [1,3].
        list.remove(1);
        QVERIFY(m.get("a").any == Any("two"));
        QCOMPARE(m.toJson().toJson(), std::string("{\"a\":\"two\",\"list\":[1,3]}"));
        m.remove("a");
        QVERIFY(!m.has("a"));

        XmlFragment x = d.getXmlFragment("x");
        XmlElement p = x.insertElement(0, "P");
        p.setAttribute("class", Any("lead"));
        XmlText txt = p.insertText(0);
        txt.insert(0, "bold", Attributes { { "b", Any::object({}) } });
        txt.insert(4, " plain", Attributes {});
        // The expected string shows the element name in lowercase and the text attribute "b"
        // rendered as a tag around its text.
        QCOMPARE(x.toString(), std::string("<p class=\"lead\"><b>bold</b> plain</p>"));
    }

    void observersSeeOneEventPerTransaction()
    {
        Doc d(1);
        Text t = d.getText("t");
        Array a = d.getArray("a");
        std::vector<std::string> seen;
        t.observe([&](Event &e) {
            for (const auto &op : e.textDelta())
                seen.push_back(op.kind == DeltaOp::Kind::Insert ? "+" + op.text
                        : op.kind == DeltaOp::Kind::Delete      ? "-" + std::to_string(op.length)
                                                                : "=" + std::to_string(op.length));
        });
        std::vector<std::vector<PathElement>> paths;
        Map nested = a.insertMap(0);
        a.observeDeep([&](const std::vector<Event *> &events) {
            for (Event *e : events)
                paths.push_back(e->path());
        });
        // Both inserts share one transaction, so the observer sees one event with the op
        // "+abcdef"; the later remove(1, 2) gives "=1" then "-2".
        d.transact([&](Transaction &) {
            t.insert(0, "abc");
            t.insert(3, "def");
        });
        t.remove(1, 2);
        nested.set("k", Any(1));
        QCOMPARE(seen, (std::vector<std::string> { "+abcdef", "=1", "-2" }));
        // The deep observer on a sees only the nested map's change, with path [0], the map's index
        // in a.
        QCOMPARE(paths.size(), size_t(1));
        QVERIFY(paths[0] == (std::vector<PathElement> { uint64_t(0) }));
    }

    void garbageCollection()
    {
        // With gc on, the 1000 deleted characters shrink to a short encoding; with gc off they are
        // kept, so the encoding is not under 100 bytes.
        for (bool gc : { true, false }) {
            Doc d(1);
            d.setGc(gc);
            d.getText("t").insert(0, std::string(1000, 'x'));
            d.getText("t").remove(0, 1000);
            Doc copy(2);
            copy.setGc(gc);
            copy.applyUpdate(d.encodeStateAsUpdate());
            QCOMPARE(copy.getText("t").toString(), std::string());
            // Collected content shrinks to a length; kept content stays in the encoding.
            QCOMPARE(d.encodeStateAsUpdate().size() < 100, gc);
        }
    }

    // Each row must be rejected with DecodeError. "another document" reuses client 7, which the
    // document under test already holds from sampleUpdate, with different content.
    void malformedUpdatesAreRejected_data()
    {
        QTest::addColumn<Bytes>("update");
        QTest::newRow("empty") << Bytes {};
        QTest::newRow("absurd struct count") << Bytes { 1, 0xff, 0xff, 0xff, 0xff, 0x0f, 1, 0 };
        QTest::newRow("absurd client count") << Bytes { 0xff, 0xff, 0xff, 0x7f };
        QTest::newRow("zero-length GC") << Bytes { 1, 1, 9, 0, 0, 0, 0 };
        QTest::newRow("clock overflow")
            << Bytes { 1, 2, 9, 0, 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x0f, 0, 1, 0 };
        QTest::newRow("unknown content type") << Bytes { 1, 1, 9, 0, 0x1f, 0 };
        QTest::newRow("bad parent info") << Bytes { 1, 1, 9, 0, 0x04, 2, 1, 't', 1, 'a', 0 };
        QTest::newRow("string past the end") << Bytes { 1, 1, 9, 0, 0x04, 1, 1, 't', 0x7f, 'a' };
        QTest::newRow("empty string content") << Bytes { 1, 1, 9, 0, 0x04, 1, 1, 't', 0, 0 };
        QTest::newRow("origin after itself") << Bytes { 1, 1, 9, 0, 0x84, 9, 5, 1, 'a', 0 };
        QTest::newRow("bad JSON embed") << Bytes { 1, 1, 9, 0, 0x05, 1, 1, 't', 2, '{', '{', 0 };
        QTest::newRow("delete set truncated") << Bytes { 0, 1, 9, 3, 0, 1 };
        QTest::newRow("absurd delete count") << Bytes { 0, 1, 9, 0xff, 0xff, 0xff, 0xff, 0x0f };
        QTest::newRow("another document") << [] {
            Doc other(7); // the same client id as the document under test, other content
            other.getText("t").insert(0, "different");
            return other.encodeStateAsUpdate();
        }();
    }
    // A rejection must leave the encoding unchanged and nothing pending.
    void malformedUpdatesAreRejected()
    {
        QFETCH(Bytes, update);
        Doc d(7);
        d.applyUpdate(sampleUpdate());
        Bytes before = d.encodeStateAsUpdate();
        QVERIFY_THROWS_EXCEPTION(DecodeError, d.applyUpdate(update));
        QVERIFY(d.encodeStateAsUpdate() == before);
        QVERIFY(!d.hasPending());
    }

    // Every proper prefix, the empty one included, must be rejected, and the document's own "mine"
    // content must survive each rejection.
    void everyTruncationIsRejected()
    {
        Bytes full = sampleUpdate();
        for (size_t n = 0; n < full.size(); ++n) {
            Doc d(1);
            d.getText("t").insert(0, "mine");
            Bytes before = d.encodeStateAsUpdate();
            Bytes cut(full.begin(), full.begin() + std::ptrdiff_t(n));
            QVERIFY_THROWS_EXCEPTION(DecodeError, d.applyUpdate(cut));
            QVERIFY2(d.encodeStateAsUpdate() == before, qPrintable(QString("prefix %1").arg(n)));
        }
    }

    void runLengthBombsStaySmall()
    {
        // A GC run and a deletion covering 2^52 clocks describe huge ranges in a few bytes; both must be
        // handled as ranges, without per-clock work or memory.
        Encoder enc;
        enc.writeVarUint(1);
        enc.writeVarUint(2); // structs
        enc.writeVarUint(9); // client
        enc.writeVarUint(0); // clock
        enc.writeUint8(0); // GC
        enc.writeVarUint(uint64_t(1) << 52);
        enc.writeUint8(0x04); // a string item after it
        enc.writeVarUint(1);
        enc.writeVarString(std::string_view("t"));
        enc.writeVarString(std::string_view("z"));
        enc.writeVarUint(1); // delete set: client 9, one range over everything
        enc.writeVarUint(9);
        enc.writeVarUint(1);
        enc.writeVarUint(0);
        enc.writeVarUint((uint64_t(1) << 52) + 1);
        Doc d(1);
        d.applyUpdate(enc.data());
        // 2^52 clocks from the GC run plus 1 for the one-character string.
        QCOMPARE(d.stateVector().at(9), (uint64_t(1) << 52) + 1);
        QCOMPARE(d.getText("t").toString(), std::string());
        // At most the GC range and the string item, however many clocks they cover.
        QVERIFY(structCount(d) <= 2);
    }

    // src's 30 one-character inserts emit one update each, each building on the one before.
    // Updates 1..5 cannot integrate without update 0, so they fill the pending limit of 5 and
    // updates[10] is rejected. Applying update 0 unblocks the chain, giving 6 characters.
    void pendingIsBoundedAndResolves()
    {
        Doc src(3);
        std::vector<Bytes> updates;
        src.onUpdate([&](const Bytes &u, const void *, Transaction &) { updates.push_back(u); });
        for (int i = 0; i < 30; ++i)
            src.getText("t").insert(0, "x");
        Doc d(1);
        d.setPendingLimit(5);
        for (size_t i = 1; i < 6; ++i)
            d.applyUpdate(updates[i]);
        QVERIFY(d.hasPending());
        QVERIFY_THROWS_EXCEPTION(DecodeError, d.applyUpdate(updates[10]));
        d.applyUpdate(updates[0]);
        QVERIFY(!d.hasPending());
        QCOMPARE(d.getText("t").length(), uint64_t(6));
    }

    void syncHandler()
    {
        Doc a(1), b(2);
        a.getText("t").insert(0, "from a");
        b.getMap("m").set("b", Any(true));
        // a answers b's step 1 with a reply; b handling that reply returns nothing. The next line
        // does the same in the other direction.
        Bytes reply = sync::handleMessage(a, sync::encodeSyncStep1(b));
        QVERIFY(sync::handleMessage(b, reply).empty());
        sync::handleMessage(a, sync::handleMessage(b, sync::encodeSyncStep1(a)));
        QVERIFY(a.encodeStateVector() == b.encodeStateVector());
        QCOMPARE(b.getText("t").toString(), std::string("from a"));
        // Malformed messages must throw DecodeError.
        QVERIFY_THROWS_EXCEPTION(DecodeError, sync::handleMessage(a, Bytes { 7, 0 }));
        QVERIFY_THROWS_EXCEPTION(DecodeError, sync::handleMessage(a, Bytes { 0, 5, 1 }));
    }

    void awarenessTimeouts()
    {
        uint64_t now = 1000;
        // Both awareness instances read the clock through the lambda, so the test moves time by
        // changing now.
        Awareness mine(1, [&] { return now; });
        Awareness theirs(2, [&] { return now; });
        theirs.setLocalState(Any::object({ { "name", Any("B") } }));
        mine.applyUpdate(theirs.encodeUpdate({ 2 }));
        QCOMPARE(mine.states().size(), size_t(2));
        uint64_t localClock = mine.meta().at(1).clock;
        now += 16000; // past half the timeout: our own state is renewed, theirs kept
        QVERIFY(mine.removeOutdated(now).empty());
        QCOMPARE(mine.meta().at(1).clock, localClock + 1);
        // Now 31000 after their state arrived, but only 15000 after our renewal, so only client 2
        // expires.
        now += 15000;
        QCOMPARE(mine.removeOutdated(now), std::vector<uint64_t> { 2 });
        // A peer announcing our state as removed does not remove it: we bump our clock instead.
        Encoder enc;
        enc.writeVarUint(1);
        enc.writeVarUint(1);
        // The clock is one above ours, so this entry is newer than our own state.
        enc.writeVarUint(mine.meta().at(1).clock + 1);
        enc.writeVarString(std::string_view("null"));
        mine.applyUpdate(enc.data());
        QVERIFY(mine.localState().has_value());
        QVERIFY_THROWS_EXCEPTION(DecodeError, mine.applyUpdate(Bytes { 1, 2, 1, 3, '{', 'x' }));
    }
};

// Runs the test class without creating a Qt application object.
QTEST_APPLESS_MAIN(TestDoc)
#include "tst_ycrdt_doc.moc"
