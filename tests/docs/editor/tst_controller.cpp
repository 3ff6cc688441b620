// The editing rules, driven through the controller as key presses and typing: Enter, Backspace,
// Tab, markdown shortcuts, marks, undo and redo, the "/" menu, the "[" picker, wiki-link
// conversion while typing, and the clipboard as markdown.
#include "docs/editor/EditorController.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace tw::docs;

namespace {

// Runs a script of steps separated by "|": "t:text" types text, "enter", "bs", "tab", "stab",
// "esc", "up", "down", "^b" (Ctrl+B and the like; "^Z" is Ctrl+Shift+Z), "sel:a,b" selects from
// a to b, "at:n" puts the caret at n, "end" moves it to the end, "link:href" links the selection
// ("link:" unlinks it), "hl:colour" highlights it ("hl:" clears).
void run(EditorController &c, QTextDocument &surface, const QString &script)
{
    // Steps are split on "|" with empty parts dropped, so a doubled or trailing "|" adds no step,
    // and typed text can never contain a "|" itself.
    for (const QString &step : script.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        if (step.startsWith(QLatin1String("t:"))) {
            // The whole rest of the step is typed in one call. For example, "t:# Title" sends "#
            // Title", so block shortcuts fire from inside that text without a separate step.
            c.type(step.mid(2));
        } else if (step == QLatin1String("enter")) {
            // Enter and Backspace reach the controller as the characters "\n" and "\b" through
            // type(), not as key events. The Enter and Backspace rows therefore depend on type()
            // treating these characters as editing commands.
            c.type(QStringLiteral("\n"));
        } else if (step == QLatin1String("bs")) {
            c.type(QStringLiteral("\b"));
        } else if (step == QLatin1String("tab")) {
            // Tab is sent with its "\t" text, while Shift+Tab is sent as Backtab with the Shift
            // modifier and no text, as a key event would report them.
            c.handleKey(Qt::Key_Tab, 0, QStringLiteral("\t"));
        } else if (step == QLatin1String("stab")) {
            c.handleKey(Qt::Key_Backtab, Qt::ShiftModifier, QString());
        } else if (step == QLatin1String("esc")) {
            c.handleKey(Qt::Key_Escape, 0, QString());
        } else if (step == QLatin1String("up")) {
            c.handleKey(Qt::Key_Up, 0, QString());
        } else if (step == QLatin1String("down")) {
            c.handleKey(Qt::Key_Down, 0, QString());
        } else if (step.startsWith(QLatin1Char('^'))) {
            // The key code comes from the letter's offset from A. "^b" gives 'B' - 'A' = 1, so
            // Qt::Key_A + 1 = Qt::Key_B with Control only. "^Z" is upper case, so Shift is added
            // to Control and the key is Qt::Key_Z.
            const QChar letter = step.at(1);
            const int modifiers = int(Qt::ControlModifier) | (letter.isUpper() ? int(Qt::ShiftModifier) : 0);
            // The controller must report every Ctrl shortcut used in a script as handled; a false
            // return fails the test here.
            QVERIFY(c.handleKey(Qt::Key_A + (letter.toUpper().unicode() - 'A'), modifiers, QString()));
        } else if (step.startsWith(QLatin1String("sel:"))) {
            // "sel:a,b" sets the start, then the end, then puts the caret on b. For example,
            // "sel:3,5" selects positions 3 to 5 with the caret at 5.
            const QStringList ends = step.mid(4).split(QLatin1Char(','));
            c.setSelectionStart(ends[0].toInt());
            c.setSelectionEnd(ends[1].toInt());
            c.setCursorPosition(ends[1].toInt());
        } else if (step.startsWith(QLatin1String("at:"))) {
            // "at:n" gives the selection the same start and end, so no text is selected when the
            // caret moves to n.
            c.setSelectionStart(step.mid(3).toInt());
            c.setSelectionEnd(step.mid(3).toInt());
            c.setCursorPosition(step.mid(3).toInt());
        } else if (step.startsWith(QLatin1String("link:"))) {
            c.setLink(step.mid(5));
        } else if (step.startsWith(QLatin1String("hl:"))) {
            c.setHighlight(step.mid(3));
        } else if (step == QLatin1String("end")) {
            // characterCount() counts the final paragraph separator, so one less is the position
            // after the last character. For a surface holding "abc" the count is 4 and the caret
            // goes to 3.
            const int end = surface.characterCount() - 1;
            c.setSelectionStart(end);
            c.setSelectionEnd(end);
            c.setCursorPosition(end);
        } else {
            // An unrecognised step fails the test and names the step, so a misspelled script
            // cannot silently do nothing.
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
}

// Returns count + 1 targets: "Roadmap" first, then "Doc 0" to "Doc count-1". With 15 there are 15
// titles containing "doc", more than the picker row expects to see listed.
QVariantList docsList(int count)
{
    QVariantList out;
    // Each map pairs a title with a path; the wiki-link tests expect the path of "Roadmap" to come
    // back as "/v/roadmap.md".
    out.append(QVariantMap { { QStringLiteral("title"), QStringLiteral("Roadmap") },
        { QStringLiteral("filePath"), QStringLiteral("/v/roadmap.md") } });
    for (int i = 0; i < count; ++i)
        out.append(QVariantMap { { QStringLiteral("title"), QStringLiteral("Doc %1").arg(i) },
            { QStringLiteral("filePath"), QStringLiteral("/v/doc-%1.md").arg(i) } });
    return out;
}

} // namespace

// QTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without that suffix.
class ControllerTest : public QObject {
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void menus_data();
    void menus();
    void typedLinkBecomesWikiLink();
    void wikiLinkClick();
    void clipboard();
};

// Each row is a starting markdown document, a script for run() and the markdown the controller
// must export afterwards. Every expected string ends with a newline, even when the document starts
// empty.
void ControllerTest::rules_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");

    QTest::newRow("typing") << ""
                            << "t:hello"
                            << "hello\n";
    // The surface holds "hello" without markup, so position 2 falls between "e" and "l". The split
    // yields two paragraphs, written with a blank line between them.
    QTest::newRow("enter splits") << "hello\n"
                                  << "at:2|enter"
                                  << "he\n\nllo\n";
    // The new item keeps the list's bullet type.
    QTest::newRow("enter continues a list") << "- one\n"
                                            << "end|enter|t:two"
                                            << "- one\n- two\n";
    // The new item is a check item but starts unchecked, whatever the item above it.
    QTest::newRow("enter continues a check list unchecked") << "- [x] one\n"
                                                            << "end|enter|t:two"
                                                            << "- [x] one\n- [ ] two\n";
    // The first Enter makes an empty item. The second Enter, on that empty item, turns it into a
    // paragraph, so "x" is written outside the list after a blank line.
    QTest::newRow("enter on an empty item leaves the list") << "- one\n"
                                                            << "end|enter|enter|t:x"
                                                            << "- one\n\nx\n";
    // On an empty nested item, the second Enter only lifts it to depth 0 instead of leaving the
    // list, so "c" becomes a top-level item.
    QTest::newRow("enter on an empty nested item lifts it") << "- a\n  - b\n"
                                                            << "end|enter|enter|t:c"
                                                            << "- a\n  - b\n- c\n";
    QTest::newRow("enter after a heading starts a paragraph") << "# T\n"
                                                              << "end|enter|t:x"
                                                              << "# T\n\nx\n";
    QTest::newRow("enter in code adds a line") << "```\na\n```\n"
                                               << "end|enter|t:b"
                                               << "```\na\nb\n```\n";
    // The first Enter adds an empty code line. Enter on that empty last line leaves the block, and
    // the empty line does not stay in the code.
    QTest::newRow("enter twice leaves code") << "```\na\n```\n"
                                             << "end|enter|enter|t:b"
                                             << "```\na\n```\n\nb\n";
    QTest::newRow("backspace at a list start makes a paragraph") << "- a\n"
                                                                 << "at:0|bs"
                                                                 << "a\n";
    QTest::newRow("backspace at a heading start makes a paragraph") << "## a\n"
                                                                    << "at:0|bs"
                                                                    << "a\n";
    // The surface holds "a", a separator and "b", so position 2 is the start of "b". Backspace
    // there joins the two paragraphs.
    QTest::newRow("backspace at a paragraph start merges") << "a\n\nb\n"
                                                           << "at:2|bs"
                                                           << "ab\n";
    // "b" is a paragraph at depth 1 under the item. Backspace at its start first drops it to depth
    // 0, so the paragraph is not merged into the item.
    QTest::newRow("backspace un-nests before merging") << "- a\n\n  b\n"
                                                       << "at:2|bs"
                                                       << "- a\n\nb\n";
    // The divider has no text, so "a" is at 0, the divider block at 2 and "b" starts at 3.
    // Backspace at the start of "b" removes the divider, not a character.
    QTest::newRow("backspace after a divider removes it") << "a\n\n---\n\nb\n"
                                                          << "at:3|bs"
                                                          << "a\n\nb\n";
    QTest::newRow("backspace inside text deletes a character") << "abc\n"
                                                               << "at:2|bs"
                                                               << "ac\n";
    // Position 3 is the end of the item "b" ("a" 0, separator 1, "b" 2).
    QTest::newRow("tab nests under the item above") << "- a\n- b\n"
                                                    << "at:3|tab"
                                                    << "- a\n  - b\n";
    // Position 1 is in the first item, which has no item above to nest under, so nothing changes.
    QTest::newRow("tab cannot nest the first item") << "- a\n"
                                                    << "at:1|tab"
                                                    << "- a\n";
    // The second Tab changes nothing: an item goes at most one level deeper than the item above
    // it.
    QTest::newRow("tab nests one level at most") << "- a\n- b\n"
                                                 << "at:3|tab|tab"
                                                 << "- a\n  - b\n";
    QTest::newRow("shift tab lifts") << "- a\n  - b\n"
                                     << "at:3|stab"
                                     << "- a\n- b\n";
    // Position 3 is in "b" and 5 is in "c", so both selected items nest.
    QTest::newRow("tab over a selection") << "- a\n- b\n- c\n"
                                          << "sel:3,5|tab"
                                          << "- a\n  - b\n  - c\n";
    QTest::newRow("shortcut heading 1") << ""
                                        << "t:# Title"
                                        << "# Title\n";
    QTest::newRow("shortcut heading 2") << ""
                                        << "t:## Title"
                                        << "## Title\n";
    QTest::newRow("shortcut heading 3") << ""
                                        << "t:### Title"
                                        << "### Title\n";
    QTest::newRow("shortcut bullet") << ""
                                     << "t:- item"
                                     << "- item\n";
    QTest::newRow("shortcut numbered") << ""
                                       << "t:1. item"
                                       << "1. item\n";
    QTest::newRow("shortcut check") << ""
                                    << "t:[] item"
                                    << "- [ ] item\n";
    QTest::newRow("shortcut quote") << ""
                                    << "t:> said"
                                    << "> said\n";
    // The fence "```" turns the empty block into a code block, and the next typed text goes inside
    // it. The writer adds the closing fence.
    QTest::newRow("shortcut code") << ""
                                   << "t:```|t:x = 1"
                                   << "```\nx = 1\n```\n";
    // The divider shortcut leaves the caret in a new paragraph below the divider, which the writer
    // exports as "***".
    QTest::newRow("shortcut divider") << ""
                                      << "t:---|t:after"
                                      << "***\n\nafter\n";
    // "#" typed after other text stays literal, and the writer escapes it so the export is not
    // read back as a heading.
    QTest::newRow("shortcut only at a block start") << ""
                                                    << "t:a # b"
                                                    << "a \\# b\n";
    QTest::newRow("bold") << "hello world\n"
                          << "sel:0,5|^b"
                          << "**hello** world\n";
    QTest::newRow("bold toggles off") << "**hello** world\n"
                                      << "sel:0,5|^b"
                                      << "hello world\n";
    // Only part of the selection is bold, so Ctrl+B makes the whole range bold instead of clearing
    // bold.
    QTest::newRow("bold over mixed text turns on") << "**he**llo\n"
                                                   << "sel:0,5|^b"
                                                   << "**hello**\n";
    QTest::newRow("italic") << "hello\n"
                            << "sel:0,5|^i"
                            << "*hello*\n";
    QTest::newRow("underline") << "hello\n"
                               << "sel:0,5|^u"
                               << "<u>hello</u>\n";
    QTest::newRow("inline code") << "hello\n"
                                 << "sel:0,5|^e"
                                 << "`hello`\n";
    // Position 5 lies inside "two" ("t" is at 4). With no selection, the mark goes on the whole
    // word around the caret.
    QTest::newRow("mark without selection takes the word") << "one two\n"
                                                           << "at:5|^b"
                                                           << "one **two**\n";
    // The surface is "a" 0, "b" 1, separator 2, "c" 3, "d" 4, so 1 to 4 covers "b" and "c". Each
    // block gets its own bold run.
    QTest::newRow("bold across blocks") << "ab\n\ncd\n"
                                        << "sel:1,4|^b"
                                        << "a**b**\n\n**c**d\n";
    // The link wraps each block's part separately and keeps the bold already on "b". The
    // destination is written in angle brackets.
    QTest::newRow("link across blocks keeps the marks")
        << "a**b**\n\ncd\n"
        << "sel:1,4|link:https://x.org"
        << "a[**b**](<https://x.org>)\n\n[c](<https://x.org>)d\n";
    QTest::newRow("unlink") << "[ab](https://x.org)\n"
                            << "sel:0,2|link:"
                            << "ab\n";
    // Range 1 to 2 is "b" alone. The highlight opens and closes inside the bold span.
    QTest::newRow("highlight part of a bold word") << "**abc**\n"
                                                   << "sel:1,2|hl:yellow"
                                                   << "**a<mark data-color=\"yellow\">b</mark>c**\n";
    // The colour name "plaid" is not accepted, and setting it over 0 to 3 removes the earlier
    // yellow highlight on "b".
    QTest::newRow("unknown highlight clears") << "**abc**\n"
                                              << "sel:1,2|hl:yellow|sel:0,3|hl:plaid"
                                              << "**abc**\n";
    QTest::newRow("undo typing") << "a\n"
                                 << "end|t:bc|^z"
                                 << "a\n";
    // "^Z" is Ctrl+Shift+Z, which restores the typing that Ctrl+Z undid.
    QTest::newRow("redo typing") << "a\n"
                                 << "end|t:bc|^z|^Z"
                                 << "abc\n";
    // Typing "# " at the start turns the paragraph into a heading through the shortcut, and a
    // single Ctrl+Z brings back the plain paragraph.
    QTest::newRow("undo a block type change") << "a\n"
                                              << "at:0|t:# |^z"
                                              << "a\n";
}

// Each row gets a fresh surface and controller. attach() comes before load() so the surface shows
// the loaded blocks that run() measures for "end".
void ControllerTest::rules()
{
    QFETCH(QString, markdown);
    QFETCH(QString, script);
    QFETCH(QString, expected);
    QTextDocument surface;
    EditorController c;
    c.attach(&surface);
    c.load(markdown);
    run(c, surface, script);
    QCOMPARE(c.markdown(), expected);
}

void ControllerTest::menus_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("items"); // the menu's titles after the script
    QTest::addColumn<QString>("expected"); // markdown after choosing with Enter ("" to skip)

    // A bare "/" lists all ten block commands in this fixed order; the row makes no choice.
    QTest::newRow("slash lists every command")
        << "t:/"
        << QStringList { "Heading 1", "Heading 2", "Heading 3", "Bullet List", "Numbered List", "Check List",
               "Paragraph", "Quote", "Code Block", "Divider" }
        << "";
    QTest::newRow("slash filters by typing")
        << "t:/head" << QStringList { "Heading 1", "Heading 2", "Heading 3" } << "#\n";
    QTest::newRow("slash arrows choose")
        << "t:/head|down|down|up" << QStringList { "Heading 1", "Heading 2", "Heading 3" } << "##\n";
    QTest::newRow("slash by keyword") << "t:/todo" << QStringList { "Check List" } << "- [ ]\n";
    QTest::newRow("escape closes") << "t:/head|esc" << QStringList {} << "";
    // The first Backspace removes "h" and the menu stays open on "/". The second removes the slash
    // and closes the menu.
    QTest::newRow("deleting the slash closes") << "t:/h|bs|bs" << QStringList {} << "";
    QTest::newRow("picker waits for a character") << "t:[" << QStringList {} << "";
    // The typed query is replaced by a wiki link followed by a space, which the writer emits as
    // the character reference "&#32;".
    QTest::newRow("picker filters titles") << "t:[road" << QStringList { "Roadmap" } << "[[Roadmap]]&#32;\n";
    // A second "[" is accepted too, and the upper-case query still finds "Roadmap".
    QTest::newRow("double bracket picker") << "t:[[ROAD" << QStringList { "Roadmap" } << "[[Roadmap]]&#32;\n";
    // Fifteen titles contain "doc" but only the first ten are listed.
    QTest::newRow("picker shows ten at most") << "t:[doc"
                                              << QStringList { "Doc 0", "Doc 1", "Doc 2", "Doc 3", "Doc 4",
                                                     "Doc 5", "Doc 6", "Doc 7", "Doc 8", "Doc 9" }
                                              << "";
}

void ControllerTest::menus()
{
    QFETCH(QString, script);
    QFETCH(QStringList, items);
    QFETCH(QString, expected);
    QTextDocument surface;
    EditorController c;
    c.attach(&surface);
    // Sixteen link targets are set and nothing is loaded, so each script starts on an empty
    // document.
    c.setDocs(docsList(15));
    run(c, surface, script);
    QStringList titles;
    for (const Suggestion &item : c.suggestions())
        titles.append(item.title);
    QCOMPARE(titles, items);
    if (expected.isEmpty())
        return;
    // Enter with "\r" chooses the current item: it must be handled, close the menu and leave the
    // expected markdown.
    QVERIFY(c.handleKey(Qt::Key_Return, 0, QStringLiteral("\r")));
    QVERIFY(c.suggestions().isEmpty());
    QCOMPARE(c.markdown(), expected);
}

void ControllerTest::typedLinkBecomesWikiLink()
{
    QTextDocument surface;
    EditorController c;
    c.attach(&surface);
    c.setDocs(docsList(1));
    // The spy records every emission of changed, so the test can see that typing reported edits.
    QSignalSpy changed(&c, &EditorController::changed);
    // The whole sentence is typed in one call, and both bracketed titles must become wiki links.
    c.type(QStringLiteral("see [[Roadmap]] and [[New idea]] x"));
    QVERIFY(changed.count() > 0);
    // The export writes the links back as [[Title]], while the surface below shows the titles
    // without brackets.
    QCOMPARE(c.markdown(), QStringLiteral("see [[Roadmap]] and [[New idea]] x\n"));
    const Block block = c.document()->block(0);
    QList<Run> links;
    for (const Run &run : block.runs) {
        if (run.marks.wikilink)
            links.append(run);
    }
    QCOMPARE(links.size(), 2);
    QCOMPARE(links[0].text, QStringLiteral("Roadmap"));
    // A title found among the targets carries that target's path.
    QCOMPARE(links[0].marks.wikiPath, QStringLiteral("/v/roadmap.md"));
    QCOMPARE(links[1].text, QStringLiteral("New idea"));
    // "New idea" is not a target, yet it still becomes a wiki link, only with an empty path.
    QVERIFY(links[1].marks.wikiPath.isEmpty());
    QCOMPARE(surface.toPlainText(), QStringLiteral("see Roadmap and New idea x"));
}

void ControllerTest::wikiLinkClick()
{
    QTextDocument surface;
    EditorController c;
    c.attach(&surface);
    c.setDocs(docsList(1));
    // The surface reads "a Roadmap b Other", so position 4 falls inside "Roadmap".
    c.load(QStringLiteral("a [[Roadmap]] b [[Other]]\n"));
    QSignalSpy clicked(&c, &EditorController::wikilinkClicked);
    // Position 0 is on plain text, so activate() returns false and emits nothing.
    QVERIFY(!c.activate(0));
    QVERIFY(c.activate(4));
    // One past the start of "Other" is inside that link.
    QVERIFY(c.activate(int(surface.toPlainText().indexOf(QStringLiteral("Other"))) + 1));
    QCOMPARE(clicked.count(), 2);
    // Each signal carries the path and then the title. The unknown "Other" reports an empty path.
    QCOMPARE(clicked[0], (QVariantList { QStringLiteral("/v/roadmap.md"), QStringLiteral("Roadmap") }));
    QCOMPARE(clicked[1], (QVariantList { QString(), QStringLiteral("Other") }));
}

void ControllerTest::clipboard()
{
    QTextDocument surface;
    EditorController c;
    c.attach(&surface);
    c.load(QStringLiteral("# Title\n\n- **bold** item\n- other\n"));
    // The surface holds "Title", "bold item" and "other". Title occupies 0 to 4 and the separator
    // 5, so 2 to 13 runs from "tle" to "bold it".
    run(c, surface, QStringLiteral("sel:2,13"));
    QCOMPARE(c.selectedText(), QStringLiteral("tle\nbold it"));
    // The partial selection keeps its block types: the piece of the heading stays a heading and
    // the piece of the item stays a bold-marked bullet.
    QCOMPARE(c.selectedMarkdown(), QStringLiteral("# tle\n\n- **bold** it\n"));
    // Ctrl+C must place both the plain text and the markdown, the latter under the "text/markdown"
    // type.
    QVERIFY(c.handleKey(Qt::Key_C, Qt::ControlModifier, QString()));
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime);
    QCOMPARE(mime->text(), QStringLiteral("tle\nbold it"));
    QCOMPARE(QString::fromUtf8(mime->data(QStringLiteral("text/markdown"))),
        QStringLiteral("# tle\n\n- **bold** it\n"));

    // Markdown pastes as blocks; plain text as text, even when it looks like markdown.
    QTextDocument other;
    EditorController d;
    d.attach(&other);
    d.insertMarkdown(QStringLiteral("# H\n\n- a\n"));
    QCOMPARE(d.markdown(), QStringLiteral("# H\n\n- a\n"));
    QTextDocument plain;
    EditorController p;
    p.attach(&plain);
    // Plain text is escaped instead of parsed, and each line becomes its own paragraph.
    p.insertPlainText(QStringLiteral("# not a heading\nsecond"));
    QCOMPARE(p.markdown(), QStringLiteral("\\# not a heading\n\nsecond\n"));
    // Through the clipboard: markdown wins when both are offered.
    QGuiApplication::clipboard()->setText(QStringLiteral("*plain*"));
    QTextDocument viaClipboard;
    EditorController v;
    v.attach(&viaClipboard);
    QVERIFY(v.handleKey(Qt::Key_V, Qt::ControlModifier, QString()));
    QCOMPARE(v.markdown(), QStringLiteral("\\*plain\\*\n"));
}

QTEST_MAIN(ControllerTest)
#include "tst_controller.moc"
