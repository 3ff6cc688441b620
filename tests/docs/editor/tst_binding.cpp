// The two-way binding between a text surface and the shared document: local edits as CRDT
// operations, remote operations as minimal surface edits, convergence of replicas, a yjs peer,
// undo that leaves others' changes alone, seeding, and content the schema does not know.
#include "docs/editor/EditorDocument.h"
#include "docs/editor/SharedBlocks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <ycrdt/Doc.h>
#include <ycrdt/XmlElement.h>
#include <ycrdt/XmlFragment.h>
#include <ycrdt/XmlText.h>

using namespace tw::docs;

namespace {

// One editor: its surface, its shared document and the binding.
struct Replica {
    // Members are built in declaration order, so `surface` and `doc` already exist when `binding`
    // is given their addresses.
    explicit Replica(uint64_t client)
        : doc(client)
        , binding(&surface, &doc)
    {
    }
    QTextDocument surface;
    ycrdt::Doc doc;
    EditorDocument binding;

    // The blocks as the shared document holds them (not as the binding remembers them).
    QStringList shared() const
    {
        QStringList out;
        for (ycrdt::Branch *child : ycrdt::XmlFragment(binding.fragment()).children()) {
            if (!isBlockElement(child))
                continue;
            const Block b = readBlockElement(child);
            out.append(b.type + QStringLiteral(" d%1: ").arg(b.depth) + b.text());
        }
        return out;
    }
    // Produces the surface's blocks in the same "type dN: text" form as `shared`, so the two lists
    // can be compared directly.
    QStringList shown() const
    {
        QStringList out;
        for (QTextBlock b = surface.begin(); b.isValid(); b = b.next()) {
            const Block shape = readSurfaceBlock(b);
            out.append(shape.type + QStringLiteral(" d%1: ").arg(shape.depth) + shape.text());
        }
        return out;
    }
};

// Same-thread connections deliver each local update to the other binding at once, inside the
// emitting call, so both replicas stay in step after every edit.
void link(Replica &a, Replica &b)
{
    QObject::connect(
        &a.binding, &EditorDocument::localUpdate, &b.binding, &EditorDocument::applyRemoteUpdate);
    QObject::connect(
        &b.binding, &EditorDocument::localUpdate, &a.binding, &EditorDocument::applyRemoteUpdate);
}

void typeAt(QTextDocument &surface, int position, const QString &text)
{
    QTextCursor c(&surface);
    c.setPosition(position);
    c.insertText(text);
}

} // namespace

class BindingTest : public QObject {
    Q_OBJECT
private slots:
    void surfaceEditsBecomeOperations_data();
    void surfaceEditsBecomeOperations();
    void remoteEditKeepsCaret_data();
    void remoteEditKeepsCaret();
    void randomTypingConverges();
    void exportFollowsEveryEdit();
    void undoLeavesRemoteChanges();
    void seedingOnlyWhenEmpty();
    void unknownElementsAreKept();
    void remoteChangesReachOutlineAndExport_data();
    void remoteChangesReachOutlineAndExport();
    void yjsPeerRoundTrip();
};

// `position` and `removeCount` are surface character positions. Each block break counts as one
// character, so in "ab", "cd", the text "cd" starts at 3.
void BindingTest::surfaceEditsBecomeOperations_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("removeCount");
    QTest::addColumn<QString>("insert"); // "\u2029" splits a block
    QTest::addColumn<QStringList>("expected");
    // Inserting `QChar::ParagraphSeparator` through `QTextCursor::insertText` starts a new block,
    // which is how these rows split blocks.
    const QString split(QChar::ParagraphSeparator);
    QTest::newRow("type in a block") << "hello\n"
                                     << 5 << 0 << " world" << QStringList { "paragraph d0: hello world" };
    QTest::newRow("split a block") << "hello\n"
                                   << 2 << 0 << split
                                   << QStringList { "paragraph d0: he", "paragraph d0: llo" };
    // The surface holds "one" at 0–2, a break at 3, and "two" from 4. Splitting at 4 leaves an
    // empty bullet in between, and both new blocks stay bullets.
    QTest::newRow("split at a block start keeps the list item")
        << "- one\n- two\n"
        << 4 << 0 << split << QStringList { "bullet d0: one", "bullet d0: ", "bullet d0: two" };
    // Position 2 is the end of "ab", and removing 1 character deletes the block break, which
    // merges the two blocks into "abcd".
    QTest::newRow("merge two blocks") << "ab\n\ncd\n" << 2 << 1 << "" << QStringList { "paragraph d0: abcd" };
    // The blocks sit at 0–2, 4–6 and 8–10. Removing 7 characters from position 1 takes "bc", a
    // break, "def" and a break, then "X" fills the gap.
    QTest::newRow("delete across blocks") << "abc\n\ndef\n\nghi\n"
                                          << 1 << 7 << "X" << QStringList { "paragraph d0: aXghi" };
    QTest::newRow("paste lines") << "ab\n"
                                 << 1 << 0 << "1" + split + "2" + split + "3"
                                 << QStringList { "paragraph d0: a1", "paragraph d0: 2", "paragraph d0: 3b" };
    // The merged block takes the format of the block whose end survives, as QTextDocument does.
    QTest::newRow("delete everything") << "# a\n\nb\n" << 0 << 3 << "" << QStringList { "paragraph d0: " };
}

void BindingTest::surfaceEditsBecomeOperations()
{
    QFETCH(QString, markdown);
    QFETCH(int, position);
    QFETCH(int, removeCount);
    QFETCH(QString, insert);
    QFETCH(QStringList, expected);
    Replica r(1);
    Replica peer(2);
    link(r, peer);
    // Loading happens after `link`, so the peer receives the loaded document through updates too.
    r.binding.loadMarkdown(markdown);
    QTextCursor c(&r.surface);
    c.setPosition(position);
    c.setPosition(position + removeCount, QTextCursor::KeepAnchor);
    c.insertText(insert);
    QCOMPARE(r.shared(), expected);
    QCOMPARE(r.shown(), expected);
    // The peer got the same document through updates alone.
    QCOMPARE(peer.shared(), expected);
    QCOMPARE(peer.shown(), expected);
}

void BindingTest::remoteEditKeepsCaret_data()
{
    // The blocks are "first" (0–4), "second" (6–11) and "third" (13–17). Position 9 is after
    // "sec", and 9–10 selects the "o".
    QTest::addColumn<int>("remotePosition");
    QTest::addColumn<QString>("remoteText");
    QTest::addColumn<int>("caretShift");
    // Local caret sits in "second" after "sec" (position 6 + 3 = 9).
    QTest::newRow("typing before the caret, same block") << 7 << "XY" << 2;
    QTest::newRow("typing after the caret") << 11 << "XY" << 0;
    // "new" plus a block break is 4 characters, all before the caret.
    QTest::newRow("a new block above") << 0 << "new" + QString(QChar::ParagraphSeparator) << 4;
    QTest::newRow("typing in another block above") << 2 << "ZZZ" << 3;
}

void BindingTest::remoteEditKeepsCaret()
{
    QFETCH(int, remotePosition);
    QFETCH(QString, remoteText);
    QFETCH(int, caretShift);
    Replica a(1);
    Replica b(2);
    link(a, b);
    a.binding.loadMarkdown(QStringLiteral("first\n\nsecond\n\nthird\n"));
    QCOMPARE(b.shown().size(), 3);
    QTextCursor caret(&a.surface);
    caret.setPosition(9);
    caret.setPosition(10, QTextCursor::KeepAnchor); // "o" selected
    // The edit reaches `a` through the link. The caret must shift by exactly the inserted length
    // and still select "o", which only holds if `a`'s surface receives a small edit, not a full
    // rewrite.
    typeAt(b.surface, remotePosition, remoteText);
    QCOMPARE(a.shown(), b.shown());
    QCOMPARE(caret.anchor(), 9 + caretShift);
    QCOMPARE(caret.selectedText(), QStringLiteral("o"));
}

void BindingTest::randomTypingConverges()
{
    // Two replicas type, split and delete at random while their updates are delivered late and in
    // batches; once everything is delivered both show and hold the same document.
    Replica a(1);
    Replica b(2);
    QList<QByteArray> toB;
    QList<QByteArray> toA;
    // Here updates are queued instead of linked, so each side can be several edits behind the
    // other.
    QObject::connect(&a.binding, &EditorDocument::localUpdate, [&](const QByteArray &u) { toB.append(u); });
    QObject::connect(&b.binding, &EditorDocument::localUpdate, [&](const QByteArray &u) { toA.append(u); });
    a.binding.loadMarkdown(QStringLiteral("# Title\n\nsome text\n\n- item\n"));
    // `b` starts from `a`'s full state. The queued updates from the load would repeat content `b`
    // already holds, so they are cleared.
    b.binding.applyRemoteUpdate(a.binding.encodeState());
    toB.clear();
    // A fixed seed makes every run type the same sequence.
    QRandomGenerator random(42);
    const QString letters = QStringLiteral("abcdefghij ");
    for (int step = 0; step < 400; ++step) {
        Replica &r = random.bounded(2) ? a : b;
        // `characterCount` includes the final block break, so the last valid cursor position is
        // one less.
        const int length = r.surface.characterCount() - 1;
        const int position = random.bounded(length + 1);
        QTextCursor c(&r.surface);
        c.setPosition(position);
        // Out of ten: six insert a letter, one splits the block, three delete 1–3 characters. A
        // delete at the very end does nothing.
        const int action = random.bounded(10);
        if (action < 6) {
            c.insertText(QString(letters.at(random.bounded(letters.size()))));
        } else if (action < 7) {
            c.insertBlock();
        } else if (position < length) {
            c.setPosition(std::min(length, position + 1 + random.bounded(3)), QTextCursor::KeepAnchor);
            c.removeSelectedText();
        }
        // Each queue is flushed with a one-in-five chance per step, so updates arrive late and in
        // batches of varying size.
        if (random.bounded(5) == 0) {
            for (const QByteArray &u : std::exchange(toB, {}))
                b.binding.applyRemoteUpdate(u);
        }
        if (random.bounded(5) == 0) {
            for (const QByteArray &u : std::exchange(toA, {}))
                a.binding.applyRemoteUpdate(u);
        }
    }
    // Delivery repeats until both queues stay empty, so nothing is left in flight before
    // comparing.
    while (!toA.isEmpty() || !toB.isEmpty()) {
        for (const QByteArray &u : std::exchange(toB, {}))
            b.binding.applyRemoteUpdate(u);
        for (const QByteArray &u : std::exchange(toA, {}))
            a.binding.applyRemoteUpdate(u);
    }
    // Convergence is checked at three levels: shared blocks, surface against shared blocks, and
    // exported markdown.
    QCOMPARE(a.shared(), b.shared());
    QCOMPARE(a.shown(), a.shared());
    QCOMPARE(b.shown(), b.shared());
    QCOMPARE(a.binding.markdown(), b.binding.markdown());
}

void BindingTest::exportFollowsEveryEdit()
{
    // The export is patched where blocks changed rather than written anew; after every kind of
    // edit (typing, splitting, merging, a block turned into a list item, which renumbers and
    // re-spaces the blocks after it, and a peer's edits) it equals a fresh export of the blocks.
    Replica r(1);
    Replica peer(2);
    link(r, peer);
    r.binding.loadMarkdown(QStringLiteral("# Title\n\nsome text\n\n1. one\n2. two\n\n- item\n\nend\n"));
    QCOMPARE(r.binding.markdown(), writeMarkdown(r.binding.blocks()));
    QRandomGenerator random(7);
    const QStringList types { BlockType::Paragraph, BlockType::Numbered, BlockType::Bullet,
        BlockType::Heading };
    // Out of ten steps: five type "x", one splits a block, two reformat the block, two delete.
    // About one step in four runs on the peer's surface instead.
    for (int step = 0; step < 300; ++step) {
        QTextDocument &surface = random.bounded(4) == 0 ? peer.surface : r.surface;
        const int length = surface.characterCount() - 1;
        const int position = random.bounded(length + 1);
        QTextCursor c(&surface);
        c.setPosition(position);
        const int action = random.bounded(10);
        if (action < 5) {
            c.insertText(QStringLiteral("x"));
        } else if (action < 6) {
            c.insertBlock();
        } else if (action < 8) {
            Block shape;
            shape.type = types.at(random.bounded(types.size()));
            // Headings get level 2, and every other type gets level 0.
            shape.level = shape.type == BlockType::Heading ? 2 : 0;
            c.setBlockFormat(blockFormat(shape, EditorPalette {}));
        } else if (position < length) {
            c.setPosition(std::min(length, position + 1 + random.bounded(3)), QTextCursor::KeepAnchor);
            c.removeSelectedText();
        }
        // The patched export is checked after every single step, so the first step that breaks it
        // is the one that fails.
        QCOMPARE(r.binding.markdown(), writeMarkdown(r.binding.blocks()));
    }
    QCOMPARE(peer.binding.markdown(), r.binding.markdown());
}

void BindingTest::undoLeavesRemoteChanges()
{
    Replica a(1);
    Replica b(2);
    link(a, b);
    a.binding.loadMarkdown(QStringLiteral("one\n\ntwo\n"));
    // `a` types at the end of "one" (position 3). `b` types at the end of "two", found from `a`'s
    // surface as block 1's position 4 plus 3, which is the same position on `b`.
    typeAt(a.surface, 3, QStringLiteral(" local"));
    typeAt(b.surface, a.surface.findBlockByNumber(1).position() + 3, QStringLiteral(" remote"));
    QCOMPARE(a.shown(), (QStringList { "paragraph d0: one local", "paragraph d0: two remote" }));
    QSignalSpy caret(&a.binding, &EditorDocument::caretRestored);
    // Undo reverts only `a`'s own typing. `b`'s " remote" stays, and `b` receives the undo as an
    // ordinary update.
    QVERIFY(a.binding.undo());
    QCOMPARE(a.shown(), (QStringList { "paragraph d0: one", "paragraph d0: two remote" }));
    QCOMPARE(b.shown(), a.shown());
    QVERIFY(!a.binding.undo()); // the load is not a step
    QVERIFY(a.binding.redo());
    QCOMPARE(a.shown(), (QStringList { "paragraph d0: one local", "paragraph d0: two remote" }));
    // Undo and redo together restored the caret at least once.
    QVERIFY(caret.count() >= 1);
}

void BindingTest::seedingOnlyWhenEmpty()
{
    // The binding here sits on its own document, and there is no peer.
    ycrdt::Doc room(1);
    QTextDocument s1;
    EditorDocument first(&s1, &room);
    // White-space-only text is not seeded, and the room is left empty.
    QVERIFY(!first.seedIfEmpty(QStringLiteral("  \n")));
    QVERIFY(first.isEmpty()); // blank content leaves the room empty
    // The first real seed returns true. Repeating it returns false because the room is no longer
    // empty.
    QVERIFY(first.seedIfEmpty(QStringLiteral("# Hello\n")));
    QVERIFY(!first.seedIfEmpty(QStringLiteral("# Hello\n")));

    // A second member joining with the same file finds content and does not insert it again.
    ycrdt::Doc other(2);
    // `other` receives the room's full state before its binding exists, so the binding starts from
    // existing content and refuses to seed. It also exports exactly the one heading.
    other.applyUpdate(room.encodeStateAsUpdate());
    QTextDocument s2;
    EditorDocument second(&s2, &other);
    QVERIFY(!second.seedIfEmpty(QStringLiteral("# Hello\n")));
    QCOMPARE(second.blocks().size(), 1);
    QCOMPARE(second.markdown(), QStringLiteral("# Hello\n"));
}

void BindingTest::unknownElementsAreKept()
{
    ycrdt::Doc doc(1);
    // The fragment is built by hand before any binding exists. It holds a known paragraph at 0, a
    // `callout` element at 1, and a `block` with the unrecognised type "kanban" and a numeric
    // attribute at 2.
    ycrdt::XmlFragment fragment = doc.getXmlFragment(FragmentName);
    Block paragraph;
    paragraph.runs = { Run { QStringLiteral("known"), {} } };
    writeBlockElement(fragment.branch(), 0, paragraph);
    ycrdt::XmlElement callout = fragment.insertElement(1, "callout");
    callout.setAttribute("tone", "warm");
    callout.insertText(0).insert(0, "kept aside");
    ycrdt::XmlElement odd = fragment.insertElement(2, "block");
    odd.setAttribute("type", "kanban");
    odd.setAttribute("lanes", 3);
    odd.insertText(0).insert(0, "odd type");

    QTextDocument surface;
    EditorDocument binding(&surface, &doc);
    QCOMPARE(surface.blockCount(), 2); // the callout is not shown; the unknown type shows as text
    QTextCursor c(&surface);
    // One edit goes into the odd block at the end, and one into the paragraph at the start.
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("!"));
    c.movePosition(QTextCursor::Start);
    c.insertText(QStringLiteral(">"));
    // After both edits the fragment still has three children. The callout keeps its name, and the
    // odd block keeps both its attributes, so editing text did not rewrite those elements.
    QCOMPARE(fragment.length(), 3u);
    QCOMPARE(ycrdt::XmlElement(fragment.get(1)).nodeName(), std::string("callout"));
    QCOMPARE(ycrdt::XmlElement(fragment.get(2)).getAttribute("type").toString(), std::string("kanban"));
    QCOMPARE(ycrdt::XmlElement(fragment.get(2)).getAttribute("lanes").toNumber(), 3.0);
    // The export includes the hidden callout's text and the odd block's edited text.
    const QString markdown = binding.markdown();
    QVERIFY2(markdown.contains(QStringLiteral("kept aside")), qPrintable(markdown));
    QVERIFY2(markdown.contains(QStringLiteral("odd type!")), qPrintable(markdown));
}

void BindingTest::remoteChangesReachOutlineAndExport_data()
{
    // The outline and the text of elements this editor does not show are kept between changes
    // and worked out again only when a change can touch them; each kind of peer change must.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("outline");
    QTest::addColumn<QString>("exportHolds");
    QTest::newRow("a heading's text") << "heading text" << QStringList { "Plan B" } << "# Plan B";
    QTest::newRow("a paragraph made a heading")
        << "paragraph to heading" << QStringList { "Plan", "body" } << "## body";
    QTest::newRow("a paragraph's text") << "paragraph text" << QStringList { "Plan" } << "body text";
    QTest::newRow("an unknown element's text") << "unknown text" << QStringList { "Plan" } << "more aside";
}

void BindingTest::remoteChangesReachOutlineAndExport()
{
    QFETCH(QString, change);
    QFETCH(QStringList, outline);
    QFETCH(QString, exportHolds);
    Replica r(1);
    Replica peer(2);
    link(r, peer);
    // The callout is inserted straight into `r`'s fragment at index 2, after the two blocks. The
    // last row edits the same callout at index 2 on the peer, so it relies on the callout having
    // reached the peer.
    r.binding.loadMarkdown(QStringLiteral("# Plan\n\nbody\n"));
    ycrdt::XmlElement callout = ycrdt::XmlFragment(r.binding.fragment()).insertElement(2, "callout");
    callout.insertText(0).insert(0, "aside");
    // Worked out once before the change, as after every keystroke.
    QVERIFY(r.binding.markdown().contains(QStringLiteral("aside")));
    QCOMPARE(r.binding.headings().size(), 1);

    if (change == QLatin1String("heading text")) {
        // Position 4 is the end of "Plan", so the heading becomes "Plan B".
        typeAt(peer.surface, 4, QStringLiteral(" B"));
    } else if (change == QLatin1String("paragraph to heading")) {
        Block heading;
        heading.type = BlockType::Heading;
        heading.level = 2;
        // Block 1, "body", becomes a level-2 heading. It should join the outline and export as "##
        // body".
        QTextCursor(peer.surface.findBlockByNumber(1)).setBlockFormat(blockFormat(heading, EditorPalette {}));
    } else if (change == QLatin1String("paragraph text")) {
        typeAt(peer.surface, peer.surface.findBlockByNumber(1).position() + 4, QStringLiteral(" text"));
    } else {
        // The peer changes the callout's text in the shared document directly, since the callout
        // has no surface block.
        ycrdt::XmlElement peerCallout(ycrdt::XmlFragment(peer.binding.fragment()).get(2));
        ycrdt::XmlText(peerCallout.get(0)).insert(0, "more ");
    }
    QStringList titles;
    for (const Heading &h : r.binding.headings())
        titles.append(h.text);
    // Outline and export are read on `r`, so they must reflect the peer's change.
    QCOMPARE(titles, outline);
    QVERIFY2(r.binding.markdown().contains(exportHolds), qPrintable(r.binding.markdown()));
}

void BindingTest::yjsPeerRoundTrip()
{
#ifndef TW_NODE
    QSKIP("node is not installed");
#else
    const QString script = QStringLiteral(TW_PEERS_DIR "/editor-peer.mjs");
    if (!QFile::exists(QStringLiteral(TW_PEERS_DIR "/node_modules/yjs/package.json")))
        QSKIP("npm peers are not installed (npm ci in tests/peers)");
    QProcess writer;
    // The `write` run prints one update in base64 on standard output. The trailing newline is
    // trimmed before decoding.
    writer.start(QStringLiteral(TW_NODE), { script, QStringLiteral("write") });
    QVERIFY(writer.waitForFinished(30000));
    QCOMPARE(writer.exitCode(), 0);
    const QByteArray update = QByteArray::fromBase64(writer.readAllStandardOutput().trimmed());

    Replica r(7);
    r.binding.applyRemoteUpdate(update);
    // The update nests a bullet at depth 1 and holds a code block of two lines in one block. Its
    // callout is not shown on the surface.
    QCOMPARE(r.shown(),
        (QStringList { "heading d0: From node", "bullet d0: plain bold", "bullet d1: see Roadmap",
            "check d0: done", "code d0: let a = 1\nlet b = 2" }));
    // The export writes the wiki link as `[[Roadmap]]`, the check item with `[x]`, the code fenced
    // with its language, and the callout's text last.
    QCOMPARE(r.binding.markdown(),
        QStringLiteral("## From node\n\n- plain **bold**\n  - see [[Roadmap]]\n- [x] done\n\n```js\nlet a = "
                       "1\nlet b = 2\n```\n\nkept aside\n"));

    // Our edits, read by yjs: a new block, typing, a mark, and the unknown element untouched.
    QTextCursor c(&r.surface);
    // "From node" is 9 characters, so the typing lands at the end of the heading. The block
    // inserted after it becomes the new "fresh" block.
    c.setPosition(r.surface.findBlockByNumber(0).position() + 9);
    c.insertText(QStringLiteral(" and Qt"));
    c.insertBlock();
    c.insertText(QStringLiteral("fresh"));
    QProcess reader;
    // The `read` run takes our full state in base64 as an argument and prints the nodes as a JSON
    // array.
    reader.start(QStringLiteral(TW_NODE),
        { script, QStringLiteral("read"), QString::fromLatin1(r.binding.encodeState().toBase64()) });
    QVERIFY(reader.waitForFinished(30000));
    QCOMPARE(reader.exitCode(), 0);
    const QJsonArray nodes = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
    QCOMPARE(nodes.size(), 7);
    // Joins the `insert` strings of a node's delta into its plain text.
    auto text = [](const QJsonObject &node) {
        QString out;
        for (const QJsonValue &op : node.value(QStringLiteral("delta")).toArray())
            out += op.toObject().value(QStringLiteral("insert")).toString();
        return out;
    };
    QCOMPARE(text(nodes[0].toObject()), QStringLiteral("From node and Qt"));
    // The heading's `level` attribute is still 2 after the edits, as yjs reads it.
    QCOMPARE(
        nodes[0].toObject().value(QStringLiteral("attrs")).toObject().value(QStringLiteral("level")).toInt(),
        2);
    QCOMPARE(text(nodes[1].toObject()), QStringLiteral("fresh"));
    // A block created on the surface is written as an element named "block".
    QCOMPARE(nodes[1].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("block"));
    const QJsonArray wiki = nodes[3].toObject().value(QStringLiteral("delta")).toArray();
    // The wiki link travels as a `wikilink` attribute on the delta's last op, holding a vault
    // path, while the markdown export shows `[[Roadmap]]`.
    QCOMPARE(wiki.last()
                 .toObject()
                 .value(QStringLiteral("attributes"))
                 .toObject()
                 .value(QStringLiteral("wikilink"))
                 .toString(),
        QStringLiteral("/vault/roadmap.md"));
    QCOMPARE(nodes[5].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("callout"));
#endif
}

QTEST_MAIN(BindingTest)
#include "tst_binding.moc"
