// The real QML BlockEditor, shown offscreen and driven by key events: typing, the markdown
// shortcuts, Tab nesting, the menus, undo and redo, copy and paste, and a remote change arriving
// while the local user types.
#include "docs/editor/EditorController.h"
#include "docs/editor/TextEditRefresh.h"
#include "host/Preferences.h"
#include "host/SystemAppearance.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <ycrdt/Doc.h>
#include <ycrdt/XmlFragment.h>

// The QML modules are linked in statically, so their plugins are imported by hand here; without
// these lines the import in EditorQml does not resolve and component.create() in open() returns
// null.
Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_EditorPlugin)

using namespace tw::docs;

namespace {

// The root item's 640×400 matches the window size set in open(), and objectName "editor" is what
// open() looks up. The docs list feeds the link picker ("ro" picks Roadmap) and the wiki link
// click, which reports "/v/roadmap.md".
const char *EditorQml = R"(
import QtQuick
import Tarnwick.Docs.Editor
Item {
    width: 640; height: 400
    BlockEditor {
        objectName: "editor"
        anchors.fill: parent
        docs: [{ title: "Roadmap", filePath: "/v/roadmap.md" }, { title: "Retro", filePath: "/v/retro.md" }]
    }
}
)";

// Plain text is typed as it is; {name} is one key: enter, tab, stab, bs, esc, up, down, home, end,
// left, sleft (Shift+Left), or ^x for Ctrl+x (^Z is Ctrl+Shift+Z).
void press(QQuickWindow &window, const QString &script)
{
    // i walks the script; each pass uses up either a run of plain text up to the next '{' or one
    // {key} token.
    qsizetype i = 0;
    while (i < script.size()) {
        if (script.at(i) != QLatin1Char('{')) {
            // No further '{' (next < 0) makes mid() take the rest of the script, e.g. "ab{left}"
            // yields text "ab" and i moves to 2.
            const qsizetype next = script.indexOf(QLatin1Char('{'), i);
            const QString text = script.mid(i, next < 0 ? -1 : next - i);
            // Each character is its own key click, so shortcuts that react to typed sequences such
            // as "# " or "```" see every keystroke.
            for (const QChar ch : text)
                QTest::keyClick(&window, ch.toLatin1());
            i += text.size();
            continue;
        }
        // The script must close every '{' with a '}'; the name between them is looked up below,
        // and i then moves past the '}'.
        const qsizetype close = script.indexOf(QLatin1Char('}'), i);
        const QString key = script.mid(i + 1, close - i - 1);
        i = close + 1;
        // Built once for all calls. "sleft" and "stab" share their key codes with "left" and
        // "tab"; the Shift they need is added further down.
        static const QHash<QString, Qt::Key> keys { { "enter", Qt::Key_Return }, { "tab", Qt::Key_Tab },
            { "stab", Qt::Key_Backtab }, { "bs", Qt::Key_Backspace }, { "esc", Qt::Key_Escape },
            { "up", Qt::Key_Up }, { "down", Qt::Key_Down }, { "home", Qt::Key_Home }, { "end", Qt::Key_End },
            { "left", Qt::Key_Left }, { "sleft", Qt::Key_Left } };
        // For "^Z", 'Z' is upper case, so the press is Ctrl+Shift, and Key_A + 25 gives Key_Z
        // because Qt's letter keys are consecutive from Key_A.
        if (key.startsWith(QLatin1Char('^'))) {
            const QChar letter = key.at(1);
            Qt::KeyboardModifiers modifiers = Qt::ControlModifier;
            if (letter.isUpper())
                modifiers |= Qt::ShiftModifier;
            QTest::keyClick(&window, Qt::Key(Qt::Key_A + (letter.toUpper().unicode() - 'A')), modifiers);
        } else {
            // Backtab is sent with Shift held, as a real Shift+Tab press would be.
            const Qt::KeyboardModifiers modifiers
                = key == QLatin1String("sleft") || key == QLatin1String("stab") ? Qt::ShiftModifier
                                                                                : Qt::NoModifier;
            QTest::keyClick(&window, keys.value(key), modifiers);
        }
    }
}

} // namespace

// Every test builds its own View through open(), on the one engine that initTestCase() prepared.
class QmlEditorTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void keys_data();
    void keys();
    void remoteChangeWhileTyping();
    void clickOnWikiLinkAndSelectByMouse();
    void heightFollowsContentAndTapBelowGoesToEnd();

private:
    // root is declared after window, so it is destroyed first, while the window it is shown in
    // still exists. The raw pointers point into root's item tree and are only valid while root
    // lives.
    struct View {
        std::unique_ptr<QQuickWindow> window;
        std::unique_ptr<QObject> root;
        QQuickItem *editor = nullptr;
        // The inner item named "editorText" takes focus and the typed keys; editor is its outer
        // wrapper.
        QQuickItem *text = nullptr;
        EditorController *controller = nullptr;
    };
    View open();

    // Declared before m_theme, which keeps pointers to these two. m_engine is declared last, so it
    // is destroyed first, before the theme it was given.
    tw::host::Preferences m_preferences;
    tw::host::SystemAppearance m_appearance;
    std::unique_ptr<tw::ui::Theme> m_theme;
    QQmlEngine m_engine;
};

// This runs once, before any test, so every component created later finds the theme installed in
// the engine.
void QmlEditorTest::initTestCase()
{
    m_theme = std::make_unique<tw::ui::Theme>(&m_preferences, &m_appearance);
    tw::ui::installUi(m_engine, m_theme.get());
}

// If creation fails, the error is logged and the View comes back with all its pointers null; each
// test's QVERIFY(v.controller) stops there.
QmlEditorTest::View QmlEditorTest::open()
{
    View v;
    QQmlComponent component(&m_engine);
    // The data is parsed from EditorQml itself; the URL only names the source in error messages
    // and is the base for relative lookups.
    component.setData(EditorQml, QUrl(QStringLiteral("qrc:/editor-test.qml")));
    v.root.reset(component.create());
    if (!v.root) {
        qWarning() << component.errorString();
        return v;
    }
    // The root is a plain Item, not a window, so it is shown by making it a child of the content
    // item of a new QQuickWindow.
    v.window = std::make_unique<QQuickWindow>();
    auto *item = qobject_cast<QQuickItem *>(v.root.get());
    item->setParentItem(v.window->contentItem());
    v.window->resize(640, 400);
    v.window->show();
    v.editor = item->findChild<QQuickItem *>(QStringLiteral("editor"));
    v.text = item->findChild<QQuickItem *>(QStringLiteral("editorText"));
    // This stays null when the editor item is missing, and that fails the QVERIFY in each test.
    v.controller = v.editor ? v.editor->property("controller").value<EditorController *>() : nullptr;
    // Keys clicked on the window only reach the text item if it holds focus; keys() checks this
    // before it types.
    if (v.text)
        v.text->forceActiveFocus();
    return v;
}

// Each row pairs a press() script with the markdown expected. For example, in the bullet row Tab
// nests b under a with a two-space indent, and Shift+Tab moves c back out.
void QmlEditorTest::keys_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");
    QTest::newRow("typing") << "Hello world"
                            << "Hello world\n";
    QTest::newRow("enter splits") << "ab{left}{enter}"
                                  << "a\n\nb\n";
    QTest::newRow("heading shortcuts") << "# One{enter}## Two{enter}### Three"
                                       << "# One\n\n## Two\n\n### Three\n";
    QTest::newRow("bullet shortcut and Tab nesting") << "- a{enter}b{tab}{enter}c{stab}"
                                                     << "- a\n  - b\n- c\n";
    QTest::newRow("numbered shortcut") << "1. a{enter}b"
                                       << "1. a\n2. b\n";
    QTest::newRow("check shortcut") << "[] task"
                                    << "- [ ] task\n";
    QTest::newRow("quote shortcut") << "> wise"
                                    << "> wise\n";
    QTest::newRow("code shortcut") << "```x{enter}y"
                                   << "```\nx\ny\n```\n";
    QTest::newRow("divider shortcut") << "---after"
                                      << "***\n\nafter\n";
    // Four Shift+Left presses select the four letters of "bold", and Ctrl+B wraps them.
    QTest::newRow("bold key") << "bold{sleft}{sleft}{sleft}{sleft}{^b}"
                              << "**bold**\n";
    QTest::newRow("slash menu") << "/head{down}{enter}Title"
                                << "## Title\n";
    QTest::newRow("slash menu escape") << "/xyz{esc} ok"
                                       << "/xyz ok\n";
    QTest::newRow("link picker") << "see [ro{down}{up}{enter}now"
                                 << "see [[Roadmap]] now\n";
    QTest::newRow("typed wiki link") << "[[Retro]] done"
                                     << "[[Retro]] done\n";
    // The three typed letters form one undo step, so a single Ctrl+Z empties the document, whose
    // markdown is then "".
    QTest::newRow("undo and redo") << "abc{^z}"
                                   << "";
    QTest::newRow("redo") << "abc{^z}{^Z}"
                          << "abc\n";
    // Ctrl+A and Ctrl+C copy the heading; after End and Enter, the paste brings it back as a
    // heading, not as plain "T".
    QTest::newRow("copy and paste as markdown") << "# T{^a}{^c}{end}{enter}{^v}"
                                                << "# T\n\n# T\n";
}

void QmlEditorTest::keys()
{
    QFETCH(QString, script);
    QFETCH(QString, expected);
    View v = open();
    QVERIFY(v.controller);
    QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
    QVERIFY(v.text->hasActiveFocus());
    press(*v.window, script);
    QCOMPARE(v.editor->property("markdown").toString(), expected);
}

void QmlEditorTest::remoteChangeWhileTyping()
{
    View v = open();
    QVERIFY(v.controller);
    QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
    // A peer replica of the same document, exchanging updates with the editor.
    QTextDocument peerSurface;
    // The peer has its own document and surface, but it speaks the same update protocol as the
    // editor's document.
    ycrdt::Doc peerDoc(99);
    EditorDocument peer(&peerSurface, &peerDoc);
    EditorDocument *local = v.controller->document();
    QVERIFY(local->isEmpty()); // showing an empty editor writes nothing into the shared document
    // The two connections run both ways, so every local edit on one side is applied to the other.
    connect(local, &EditorDocument::localUpdate, &peer, &EditorDocument::applyRemoteUpdate);
    connect(&peer, &EditorDocument::localUpdate, local, &EditorDocument::applyRemoteUpdate);

    press(*v.window, QStringLiteral("first line{enter}second"));
    // The check comes right after typing, with no wait, so updates pass through these direct
    // connections as the edits are made.
    QCOMPARE(peer.markdown(), QStringLiteral("first line\n\nsecond\n"));
    // The caret sits at the end of "second".
    const int caretBefore = v.text->property("cursorPosition").toInt();
    QTest::qWait(600); // what is typed next is a new undo step
    // The peer types at the start of the first line and adds a block above everything.
    QTextCursor c(&peerSurface);
    c.insertText(QStringLiteral("Peer: "));
    c.setPosition(0);
    c.insertBlock();
    // "Peer: " adds six characters and the new block adds one separator before the caret, so the
    // caret moves by 6 + 1 = 7 and stays after "second".
    QCOMPARE(v.text->property("cursorPosition").toInt(), caretBefore + 7);
    press(*v.window, QStringLiteral(" typed"));
    QCOMPARE(v.editor->property("markdown").toString(),
        QStringLiteral("&#32;\n\nPeer: first line\n\nsecond typed\n"));
    // After the exchange, both replicas give the same markdown.
    QCOMPARE(peer.markdown(), v.editor->property("markdown").toString());
    // Undo takes back only the local typing.
    press(*v.window, QStringLiteral("{^z}"));
    QCOMPARE(
        v.editor->property("markdown").toString(), QStringLiteral("&#32;\n\nPeer: first line\n\nsecond\n"));
    // The caret returns to where the peer's edits had left it, not to where it was before them.
    QCOMPARE(v.text->property("cursorPosition").toInt(), caretBefore + 7);
}

void QmlEditorTest::clickOnWikiLinkAndSelectByMouse()
{
    View v = open();
    QVERIFY(v.controller);
    QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
    press(*v.window, QStringLiteral("go to [[Roadmap]] now"));
    QSignalSpy clicked(v.editor, SIGNAL(wikilinkClicked(QString, QString)));
    QRectF rect;
    // positionToRectangle is the QML TextEdit method. Position 8 lies inside the link, past "go to
    // ". The rectangle is in the text item's coordinates, so it is mapped to the scene before the
    // click.
    QMetaObject::invokeMethod(v.text, "positionToRectangle", Q_RETURN_ARG(QRectF, rect), Q_ARG(int, 8));
    const QPoint point = v.text->mapToScene(rect.center()).toPoint();
    QTest::mouseClick(v.window.get(), Qt::LeftButton, {}, point);
    // QTRY polls the event loop until the signal count reaches 1 or the timeout ends.
    QTRY_COMPARE(clicked.count(), 1);
    // The link resolves to the filePath and title of the matching entry in the docs list.
    QCOMPARE(clicked[0], (QVariantList { QStringLiteral("/v/roadmap.md"), QStringLiteral("Roadmap") }));
    // Dragging still selects text.
    QMetaObject::invokeMethod(v.text, "positionToRectangle", Q_RETURN_ARG(QRectF, rect), Q_ARG(int, 0));
    const QPoint from = v.text->mapToScene(rect.center()).toPoint();
    QMetaObject::invokeMethod(v.text, "positionToRectangle", Q_RETURN_ARG(QRectF, rect), Q_ARG(int, 5));
    const QPoint to = v.text->mapToScene(rect.center()).toPoint();
    QTest::mousePress(v.window.get(), Qt::LeftButton, {}, from);
    // The move in between makes this a drag from position 0 to 5, not a second click.
    QTest::mouseMove(v.window.get(), (from + to) / 2);
    QTest::mouseMove(v.window.get(), to);
    QTest::mouseRelease(v.window.get(), Qt::LeftButton, {}, to);
    QTRY_VERIFY(!v.text->property("selectedText").toString().isEmpty());
}

void QmlEditorTest::heightFollowsContentAndTapBelowGoesToEnd()
{
    View v = open();
    QVERIFY(v.controller);
    QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
    // The TextEdit keeps only the changed text's nodes up to date (on the Qt we ship; a Qt where
    // this no longer applies is correct but slow on long documents, and should be looked at).
    auto *quickDocument = v.text->property("textDocument").value<QQuickTextDocument *>();
    QVERIFY(quickDocument);
    QVERIFY(!keepTextEditRefreshLocal(quickDocument)); // applied once already, by the controller
    // Its size still follows what is typed, line by line.
    qreal height = v.text->height();
    // Each "line{enter}" adds a block. QTRY waits for the layout to grow, and the loop then takes
    // the new height as the baseline.
    for (int line = 0; line < 3; ++line) {
        press(*v.window, QStringLiteral("line{enter}"));
        QTRY_VERIFY(v.text->height() > height);
        height = v.text->height();
    }
    // The item's height equals its implicit height, so its size comes from its content.
    QCOMPARE(v.text->implicitHeight(), height);
    // The editor is taller than its text here; a tap below the text types at the end.
    press(*v.window, QStringLiteral("{up}{home}"));
    // This leaves at least 40 pixels of empty editor below the text, so a click 30 pixels under it
    // lands in that space.
    QVERIFY(height + 40 < v.editor->height());
    QTest::mouseClick(
        v.window.get(), Qt::LeftButton, {}, v.editor->mapToScene(QPointF(20, height + 30)).toPoint());
    // The caret at length() means the very end of the text, inside the empty block left by the
    // last Enter.
    QTRY_COMPARE(v.text->property("cursorPosition").toInt(), v.text->property("length").toInt());
    press(*v.window, QStringLiteral("end"));
    // "end" fills that last empty block after the three "line" blocks.
    QCOMPARE(v.editor->property("markdown").toString(), QStringLiteral("line\n\nline\n\nline\n\nend\n"));
}

// This creates the GUI application that the offscreen windows need.
QTEST_MAIN(QmlEditorTest)
#include "tst_qml.moc"
