/*
 * Turns key presses, menu picks and clipboard actions into edits of a QTextDocument surface
 * wrapped by an EditorDocument; attach or setTextDocument must run first. The caret and selection
 * are mirrored from the view in three fields and rebuilt into a QTextCursor for each edit. After
 * an edit, moveCaret pushes the new position back to the view through cursorRequested. A block's
 * shape lives in its block format: shapeOf reads it and applyShape writes it. The slash and link
 * menus remember the position of their trigger character and are refreshed after caret moves and
 * document changes.
 */
#include "docs/editor/EditorController.h"

#include "docs/editor/MarkdownReader.h"
#include "docs/editor/MarkdownWriter.h"
#include "docs/editor/TextEditRefresh.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>

#include <algorithm>

namespace tw::docs {
namespace {

const QString MarkdownMime = QStringLiteral("text/markdown");

// Returns false for any name other than the five boolean marks. restyleRange then abandons the
// whole change, so the text keeps its formatting.
bool setMark(Marks &m, const QString &name, bool on)
{
    if (name == QLatin1String("bold"))
        m.bold = on;
    else if (name == QLatin1String("italic"))
        m.italic = on;
    else if (name == QLatin1String("underline"))
        m.underline = on;
    else if (name == QLatin1String("strike"))
        m.strike = on;
    else if (name == QLatin1String("code"))
        m.code = on;
    else
        return false;
    return true;
}

// Unknown names count as absent, so toggleMark sees "not all marked" for them, and setMark then
// refuses the change.
bool hasMark(const Marks &m, const QString &name)
{
    if (name == QLatin1String("bold"))
        return m.bold;
    if (name == QLatin1String("italic"))
        return m.italic;
    if (name == QLatin1String("underline"))
        return m.underline;
    if (name == QLatin1String("strike"))
        return m.strike;
    if (name == QLatin1String("code"))
        return m.code;
    return false;
}

} // namespace

EditorController::EditorController(QObject *parent)
    : QObject(parent)
{
    // Every menu change rebuilds the rows the view shows from suggestions(), so the other menu
    // methods only have to emit menuChanged.
    connect(this, &EditorController::menuChanged, this, [this] { m_menu.setRows(suggestions()); });
}

EditorController::~EditorController() = default;

void EditorController::attach(QTextDocument *surface, ycrdt::Doc *shared)
{
    // The new document replaces the previous one along with its connections. Palette, font size
    // and link targets are reapplied from the controller's own fields so the new document matches
    // the current settings.
    m_document = std::make_unique<EditorDocument>(surface, shared);
    EditorPalette palette;
    palette.dark = m_dark;
    m_document->setPalette(palette);
    m_document->setBaseFontSize(m_fontSize);
    m_document->setLinkTargets(linkTargets());
    connect(m_document.get(), &EditorDocument::changed, this, &EditorController::afterChange);
    connect(m_document.get(), &EditorDocument::caretRestored, this,
        [this](int position) { moveCaret(position); });
}

void EditorController::setTextDocument(QQuickTextDocument *document)
{
    if (m_quickDocument == document)
        return;
    m_quickDocument = document;
    // A null document is recorded and announced, but the previous EditorDocument stays attached.
    if (document) {
        keepTextEditRefreshLocal(document);
        attach(document->textDocument());
    }
    emit textDocumentChanged();
}

void EditorController::setCursorPosition(int position)
{
    if (m_cursor == position)
        return;
    m_cursor = position;
    // The document is told about the caret before the menu is refreshed, because refreshMenu reads
    // m_cursor to find the query's end.
    if (m_document)
        m_document->setCaret(position);
    emit cursorPositionChanged();
    refreshMenu();
}

void EditorController::setSelectionStart(int position)
{
    if (m_selectionStart == position)
        return;
    m_selectionStart = position;
    emit selectionChanged();
}

void EditorController::setSelectionEnd(int position)
{
    if (m_selectionEnd == position)
        return;
    m_selectionEnd = position;
    emit selectionChanged();
}

QString EditorController::markdown()
{
    return m_document ? m_document->markdown() : QString();
}

int EditorController::blockPosition(const QString &id) const
{
    return m_document ? m_document->blockPosition(id) : -1;
}

QVariantList EditorController::headingList() const
{
    QVariantList out;
    for (const Heading &h : m_headings)
        out.append(QVariantMap { { QStringLiteral("id"), h.id }, { QStringLiteral("text"), h.text },
            { QStringLiteral("level"), h.level } });
    return out;
}

QVariantList EditorController::docs() const
{
    QVariantList out;
    for (const LinkTarget &t : m_linkTargets)
        out.append(
            QVariantMap { { QStringLiteral("title"), t.title }, { QStringLiteral("filePath"), t.filePath } });
    return out;
}

void EditorController::setDocs(const QVariantList &docs)
{
    QList<LinkTarget> targets;
    for (const QVariant &v : docs) {
        const QVariantMap m = v.toMap();
        targets.append(
            { m.value(QStringLiteral("title")).toString(), m.value(QStringLiteral("filePath")).toString() });
    }
    setLinkTargets(targets);
}

void EditorController::setLinkTargets(const QList<LinkTarget> &targets)
{
    m_linkTargets = targets;
    if (m_document)
        m_document->setLinkTargets(m_linkTargets);
    emit docsChanged();
}

void EditorController::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    if (m_document) {
        EditorPalette palette;
        palette.dark = dark;
        m_document->setPalette(palette);
    }
    emit darkChanged();
}

void EditorController::setFontSize(qreal size)
{
    // Non-positive sizes and sizes equal to the current one (within qFuzzyCompare tolerance) are
    // ignored.
    if (qFuzzyCompare(m_fontSize, size) || size <= 0)
        return;
    m_fontSize = size;
    if (m_document)
        m_document->setBaseFontSize(size);
    emit fontSizeChanged();
}

bool EditorController::isEmptyText() const
{
    if (!m_document)
        return true;
    // Empty means a single paragraph with no text; a lone empty heading or list item does not
    // count as empty.
    return m_document->blockCount() <= 1 && m_document->block(0).text().isEmpty()
        && m_document->block(0).type == BlockType::Paragraph;
}

void EditorController::load(const QString &markdown)
{
    if (!m_document)
        return;
    m_document->loadMarkdown(markdown);
    m_headings = m_document->headings();
    emit markdownChanged();
    emit headingsChanged();
}

bool EditorController::seed(const QString &markdown)
{
    // seedIfEmpty decides whether anything was loaded. Headings and signals are updated only when
    // it reports true.
    if (!m_document || !m_document->seedIfEmpty(markdown))
        return false;
    m_headings = m_document->headings();
    emit markdownChanged();
    emit headingsChanged();
    return true;
}

QTextCursor EditorController::cursor() const
{
    QTextDocument *surface = m_document->surface();
    const int last = surface->characterCount() - 1;
    QTextCursor c(surface);
    // Every position is clamped to the surface's last position, characterCount()-1, so a value
    // from the view can never place the cursor outside the surface.
    const int position = std::clamp(m_cursor, 0, last);
    if (m_selectionStart != m_selectionEnd) {
        const int start = std::clamp(m_selectionStart, 0, last);
        const int end = std::clamp(m_selectionEnd, 0, last);
        // The anchor goes to whichever end of the selection the caret is not at, which keeps the
        // selection's direction. For a selection 4..10, caret 10 gives anchor 4, and caret 4 gives
        // anchor 10.
        c.setPosition(position == start ? end : start);
        c.setPosition(position, QTextCursor::KeepAnchor);
    } else {
        c.setPosition(position);
    }
    return c;
}

QTextBlock EditorController::currentBlock() const
{
    return m_document->surface()->findBlock(
        std::clamp(m_cursor, 0, m_document->surface()->characterCount() - 1));
}

Block EditorController::shapeOf(const QTextBlock &block) const
{
    return blockShapeOf(block.blockFormat());
}

void EditorController::applyShape(const QTextBlock &block, const Block &shape)
{
    QTextCursor c(block);
    c.setBlockFormat(blockFormat(shape, m_document->palette()));
    m_document->restyleBlock(block.blockNumber());
}

void EditorController::moveCaret(int position, int anchor)
{
    m_cursor = position;
    // An anchor below zero means no selection: start and end collapse onto the caret. Otherwise
    // they are ordered, so anchor 12 with caret 5 stores 5..12.
    m_selectionStart = anchor < 0 ? position : std::min(anchor, position);
    m_selectionEnd = anchor < 0 ? position : std::max(anchor, position);
    if (m_document)
        m_document->setCaret(position);
    // The view receives the caret and the anchor in their real order, while the stored selection
    // is ordered.
    emit cursorRequested(position, anchor < 0 ? position : anchor);
    emit cursorPositionChanged();
    emit selectionChanged();
    refreshMenu();
}

bool EditorController::handleKey(int key, int modifiers, const QString &text)
{
    if (!m_document)
        return false;
    // Ctrl and Meta both count as the command modifier, so the shortcuts work with either.
    const bool command = modifiers & (Qt::ControlModifier | Qt::MetaModifier);
    const bool shift = modifiers & Qt::ShiftModifier;
    // The menu counts as shown only while it has suggestions. An open link menu with an empty
    // query has none, so arrow keys go to the text, while Escape still closes it through the
    // branch below.
    const bool menuShown = !suggestions().isEmpty();
    if (menuShown) {
        const int count = int(suggestions().size());
        switch (key) {
        case Qt::Key_Down:
            // Both directions wrap. With three items, Down from 2 goes to 0, and Up from 0 goes to
            // (0+3-1)%3 = 2.
            setMenuIndex((m_menuIndex + 1) % count);
            return true;
        case Qt::Key_Up:
            setMenuIndex((m_menuIndex + count - 1) % count);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
            chooseMenuItem(m_menuIndex);
            return true;
        case Qt::Key_Escape:
            closeMenu();
            return true;
        default:
            // Other keys fall through, so typing keeps editing the query that refreshMenu filters
            // on.
            break;
        }
    } else if (key == Qt::Key_Escape && !m_menuKind.isEmpty()) {
        closeMenu();
        return true;
    }
    if (command) {
        switch (key) {
        case Qt::Key_B:
            toggleMark(QStringLiteral("bold"));
            return true;
        case Qt::Key_I:
            toggleMark(QStringLiteral("italic"));
            return true;
        case Qt::Key_U:
            toggleMark(QStringLiteral("underline"));
            return true;
        case Qt::Key_E:
            toggleMark(QStringLiteral("code"));
            return true;
        case Qt::Key_K:
            emit linkRequested(linkAtCursor());
            return true;
        case Qt::Key_Z:
            shift ? redo() : undo();
            return true;
        case Qt::Key_Y:
            redo();
            return true;
        case Qt::Key_C:
            copy();
            return true;
        case Qt::Key_V:
            paste();
            return true;
        default:
            // Unlisted command keys return false, leaving them to the view.
            return false;
        }
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Shift+Enter returns false, which leaves it unhandled here.
        return !shift && enter();
    case Qt::Key_Backspace:
        return backspace();
    case Qt::Key_Tab:
        return indent(+1);
    case Qt::Key_Backtab:
        return indent(-1);
    default:
        break;
    }
    // These characters arrive before they are inserted, so `before` in markdownShortcut is the
    // text ahead of them. A true result swallows the typed character.
    if (text == QLatin1String(" ") || text == QLatin1String("`") || text == QLatin1String("-"))
        return markdownShortcut(text);
    // The menu is anchored where the trigger is about to be inserted. Returning false lets the
    // view insert the "/" or "[", and refreshMenu waits while the caret still sits on it.
    if (text == QLatin1String("/"))
        openMenu(QStringLiteral("slash"), m_cursor);
    else if (text == QLatin1String("["))
        openMenu(QStringLiteral("link"), m_cursor);
    return false;
}

void EditorController::type(const QString &text)
{
    // Replays text as if it were typed. Each character first goes through handleKey with no
    // modifiers and is inserted directly only when that declines. A backspace reaches the fallback
    // whenever backspace() declines, that is with a selection or away from a block's start, so
    // ordinary deletion happens here.
    for (const QChar ch : text) {
        const QString s(ch);
        int key = 0;
        if (ch == QLatin1Char('\n'))
            key = Qt::Key_Return;
        else if (ch == QLatin1Char('\t'))
            key = Qt::Key_Tab;
        else if (ch == QLatin1Char('\b'))
            key = Qt::Key_Backspace;
        if (handleKey(key, 0, s))
            continue;
        QTextCursor c = cursor();
        if (ch == QLatin1Char('\b')) {
            if (!c.hasSelection())
                c.deletePreviousChar();
            else
                c.removeSelectedText();
        } else if (ch == QLatin1Char('\n')) {
            c.insertText(QString(QChar::LineSeparator));
        } else {
            c.insertText(s);
        }
        moveCaret(c.position());
    }
}

bool EditorController::enter()
{
    QTextCursor c = cursor();
    if (c.hasSelection())
        c.removeSelectedText();
    QTextBlock block = c.block();
    Block shape = shapeOf(block);
    // A block's length includes its separator, so the last text position is position+length-1. For
    // a block at 20 holding "abc", atEnd means the caret is at 23.
    const bool atEnd = c.position() == block.position() + block.length() - 1;
    // Verbatim blocks take Enter as a line break inside the block. Only an Enter at the end, right
    // after an empty last line, deletes that line's separator and opens a paragraph at the same
    // depth.
    if (shape.type == BlockType::Code || shape.type == BlockType::Table || shape.type == BlockType::Html) {
        // Enter on an empty last line leaves the code block.
        if (atEnd && block.text().endsWith(QChar::LineSeparator)) {
            c.deletePreviousChar();
            Block next;
            next.depth = shape.depth;
            c.insertBlock(blockFormat(next, m_document->palette()), m_document->charFormatFor({}, next));
            m_document->restyleBlock(c.block().blockNumber());
        } else {
            c.insertText(QString(QChar::LineSeparator));
        }
        moveCaret(c.position());
        return true;
    }
    if ((shape.isList() || shape.type == BlockType::Quote || shape.type == BlockType::Heading)
        && block.text().isEmpty()) {
        // An empty item lifts out of its list, then becomes a paragraph.
        if (shape.isList() && shape.depth > 0) {
            // For example, an empty bullet at depth 2 goes to depth 1, and one at depth 0 becomes
            // a paragraph. Quotes and headings go straight to a paragraph.
            shape.depth -= 1;
        } else {
            shape.type = BlockType::Paragraph;
            shape.level = 0;
            shape.checked = false;
        }
        applyShape(block, shape);
        moveCaret(block.position());
        return true;
    }
    // The new block copies the current shape, so list items, quotes and code settings continue;
    // only the tick is cleared.
    Block next = shape;
    next.checked = false;
    // Enter at the end of a heading, or on a divider, opens a plain paragraph at the same depth.
    // Enter inside a heading splits it into two headings.
    if ((shape.type == BlockType::Heading && atEnd) || shape.type == BlockType::Divider) {
        next = Block {};
        next.depth = shape.depth;
    }
    // insertBlock gives `next` to the text moved down. At the start of a non-empty block, that
    // text must keep the original shape, so a checked item pushed down keeps its tick, while the
    // empty block left above keeps the old format as well.
    if (c.position() == block.position() && !block.text().isEmpty())
        next = shape;
    c.insertBlock(blockFormat(next, m_document->palette()), m_document->charFormatFor({}, next));
    m_document->restyleBlock(c.block().blockNumber());
    moveCaret(c.position());
    return true;
}

bool EditorController::backspace()
{
    QTextCursor c = cursor();
    // With a selection, or anywhere but the start of a block, the method declines and ordinary
    // deletion applies.
    if (c.hasSelection())
        return false;
    const QTextBlock block = c.block();
    if (c.position() != block.position())
        return false;
    Block shape = shapeOf(block);
    // Each press undoes one step of structure. A bullet at depth 1 becomes a paragraph at depth 1,
    // then a paragraph at depth 0, and only then joins the previous block.
    if (shape.type != BlockType::Paragraph && shape.type != BlockType::Divider) {
        shape.type = BlockType::Paragraph;
        shape.level = 0;
        shape.checked = false;
        shape.language.clear();
        applyShape(block, shape);
        return true;
    }
    if (shape.depth > 0) {
        shape.depth -= 1;
        applyShape(block, shape);
        return true;
    }
    const QTextBlock previous = block.previous();
    // At the first block of the surface there is nothing to join, so the key is consumed and
    // nothing changes.
    if (!previous.isValid())
        return true;
    // A divider above is removed whole, from its start to this block's start, rather than having
    // text merged into it.
    if (shapeOf(previous).type == BlockType::Divider) {
        QTextCursor d(previous);
        d.setPosition(block.position(), QTextCursor::KeepAnchor);
        d.removeSelectedText();
        moveCaret(d.position());
        return true;
    }
    const int previousNumber = previous.blockNumber();
    // Deleting the separator merges this text into the previous block, which is then restyled so
    // the joined text takes that block's shape.
    c.deletePreviousChar();
    m_document->restyleBlock(previousNumber);
    moveCaret(c.position());
    return true;
}

bool EditorController::indent(int delta)
{
    QTextCursor c = cursor();
    const QTextBlock first = m_document->surface()->findBlock(c.selectionStart());
    const QTextBlock last = m_document->surface()->findBlock(c.selectionEnd());
    // Tab inside a single block of code inserts two spaces. Multi-block selections and Backtab
    // change depth instead.
    if (shapeOf(first).type == BlockType::Code && delta > 0 && first == last) {
        c.insertText(QStringLiteral("  "));
        moveCaret(c.position());
        return true;
    }
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        Block shape = shapeOf(block);
        if (delta > 0) {
            // A block nests at most one level under the list item before it.
            const QTextBlock previous = block.previous();
            const Block above = previous.isValid() ? shapeOf(previous) : Block {};
            // For example, a bullet above at depth 1 allows depth 2, a paragraph above at depth 1
            // allows 1, and the first block allows 0. Since earlier blocks are reshaped first, a
            // run of selected bullets nests together.
            const int most = previous.isValid() ? above.depth + (above.isList() ? 1 : 0) : 0;
            if (shape.depth + 1 <= most) {
                shape.depth += 1;
                applyShape(block, shape);
            }
        } else if (shape.depth > 0) {
            shape.depth -= 1;
            applyShape(block, shape);
        }
        if (block == last)
            break;
    }
    // Always handled, even when no block could move, so Tab never reaches the view as a tab
    // character.
    return true;
}

bool EditorController::markdownShortcut(const QString &typed)
{
    QTextCursor c = cursor();
    if (c.hasSelection())
        return false;
    const QTextBlock block = c.block();
    Block shape = shapeOf(block);
    // Shortcuts work only in paragraphs, so "# " typed inside a heading or list item stays as
    // text.
    if (shape.type != BlockType::Paragraph)
        return false;
    // `before` is the text from the block's start to the caret, without the character being typed
    // now.
    const QString before = block.text().left(c.position() - block.position());
    Block next = shape;
    if (typed == QLatin1String(" ")) {
        if (before == QLatin1String("#") || before == QLatin1String("##") || before == QLatin1String("###")) {
            next.type = BlockType::Heading;
            // The level is the number of hashes, so "##" followed by a space gives a level 2
            // heading.
            next.level = int(before.size());
        } else if (before == QLatin1String("-") || before == QLatin1String("*")
            || before == QLatin1String("+")) {
            next.type = BlockType::Bullet;
        } else if (before == QLatin1String("1.") || before == QLatin1String("1)")) {
            next.type = BlockType::Numbered;
        } else if (before == QLatin1String("[]") || before == QLatin1String("[ ]")
            || before == QLatin1String("[x]")) {
            next.type = BlockType::Check;
            next.checked = before == QLatin1String("[x]");
        } else if (before == QLatin1String(">")) {
            next.type = BlockType::Quote;
        } else {
            return false;
        }
    } else if (typed == QLatin1String("`") && before == QLatin1String("``")) {
        next.type = BlockType::Code;
    } else if (typed == QLatin1String("-") && before == QLatin1String("--") && block.text() == before) {
        next.type = BlockType::Divider;
    } else {
        return false;
    }
    // The marker is removed before the shape changes, so none of it remains in the block's text.
    c.setPosition(block.position());
    c.setPosition(block.position() + int(before.size()), QTextCursor::KeepAnchor);
    c.removeSelectedText();
    closeMenu();
    applyShape(block, next);
    // A divider holds no text, so a paragraph is added after it and the caret moves into that
    // paragraph. The block is found again by its number after the reshape.
    if (next.type == BlockType::Divider) {
        QTextCursor after(m_document->surface()->findBlockByNumber(block.blockNumber()));
        after.movePosition(QTextCursor::EndOfBlock);
        Block paragraph;
        after.insertBlock(
            blockFormat(paragraph, m_document->palette()), m_document->charFormatFor({}, paragraph));
        m_document->restyleBlock(after.block().blockNumber());
        moveCaret(after.position());
    } else {
        moveCaret(block.position());
    }
    return true;
}

void EditorController::setBlockType(const QString &type, int level)
{
    if (!m_document)
        return;
    const QTextBlock block = currentBlock();
    Block shape = shapeOf(block);
    shape.type = type;
    // Non-heading types get level 0. Heading levels are clamped, so 0 becomes 1 and 9 becomes 6.
    shape.level = type == BlockType::Heading ? std::clamp(level, 1, 6) : 0;
    shape.checked = false;
    if (type != BlockType::Code)
        shape.language.clear();
    // A divider drops the block's text, then gets a paragraph after it for the caret, as in
    // markdownShortcut.
    if (type == BlockType::Divider) {
        QTextCursor c(block);
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        applyShape(block, shape);
        c.movePosition(QTextCursor::EndOfBlock);
        Block paragraph;
        c.insertBlock(
            blockFormat(paragraph, m_document->palette()), m_document->charFormatFor({}, paragraph));
        m_document->restyleBlock(c.block().blockNumber());
        moveCaret(c.position());
        return;
    }
    applyShape(block, shape);
}

void EditorController::toggleMark(const QString &mark)
{
    if (!m_document)
        return;
    QTextCursor c = cursor();
    // Without a selection the word under the caret is used. In whitespace there is no word, and
    // nothing changes.
    if (!c.hasSelection())
        c.select(QTextCursor::WordUnderCursor);
    if (!c.hasSelection())
        return;
    const int start = c.selectionStart();
    const int end = c.selectionEnd();
    QTextDocument *surface = m_document->surface();
    // On when any selected character lacks it, off when all have it.
    bool all = true;
    for (QTextBlock b = surface->findBlock(start); b.isValid() && b.position() < end && all; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Fragments that only partly overlap the range still count, so one plain character
            // among bold ones turns bold on for the whole range.
            if (f.position() + f.length() <= start || f.position() >= end)
                continue;
            if (!hasMark(marksOf(f.charFormat()), mark)) {
                all = false;
                break;
            }
        }
    }
    restyleRange(start, end, [&](Marks &m) { return setMark(m, mark, !all); });
}

void EditorController::restyleRange(int start, int end, const std::function<bool(Marks &)> &change)
{
    QTextDocument *surface = m_document->surface();
    // Every stretch's new marks first, so a refusal leaves the text as it was.
    struct Stretch {
        int from, to;
        Marks marks;
        Block shape;
    };
    QList<Stretch> stretches;
    for (QTextBlock b = surface->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        const Block shape = shapeOf(b);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int a = std::max(start, f.position());
            // Each fragment is clipped to the range. A fragment 5..15 with the range 8..20 gives
            // the stretch 8..15.
            const int z = std::min(end, f.position() + f.length());
            if (a >= z)
                continue;
            Marks m = marksOf(f.charFormat());
            if (!change(m))
                return;
            stretches.append({ a, z, m, shape });
        }
    }
    for (const Stretch &stretch : std::as_const(stretches)) {
        QTextCursor r(surface);
        r.setPosition(stretch.from);
        r.setPosition(stretch.to, QTextCursor::KeepAnchor);
        // The character format is built from both the new marks and the block's shape, so text in
        // headings or code keeps its block-specific styling.
        r.setCharFormat(m_document->charFormatFor(stretch.marks, stretch.shape));
    }
}

QString EditorController::linkAtCursor() const
{
    if (!m_document)
        return {};
    const QTextBlock block = currentBlock();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        // Both ends are inclusive, so a caret just after a link's last character still finds it.
        // At a boundary between fragments the earlier fragment wins.
        if (f.position() <= m_cursor && m_cursor <= f.position() + f.length())
            return marksOf(f.charFormat()).link;
    }
    return {};
}

void EditorController::setLink(const QString &href)
{
    if (!m_document)
        return;
    QTextCursor c = cursor();
    const QString link = href.trimmed();
    // Without a selection the href itself is inserted as linked text. An empty href then has
    // nothing to show, so nothing is inserted.
    if (!c.hasSelection()) {
        if (link.isEmpty())
            return;
        Marks m;
        m.link = link;
        const Block shape = shapeOf(c.block());
        c.insertText(link, m_document->charFormatFor(m, shape));
        c.insertText(QString(), m_document->charFormatFor({}, shape));
        moveCaret(c.position());
        return;
    }
    // An empty href over a selection removes the link from those characters.
    restyleRange(c.selectionStart(), c.selectionEnd(), [&](Marks &m) {
        m.link = link;
        return true;
    });
}

void EditorController::setHighlight(const QString &colour)
{
    if (!m_document)
        return;
    QTextCursor c = cursor();
    if (!c.hasSelection())
        return;
    // Colour names that are not in highlightNames() clear the highlight instead.
    const QString name = highlightNames().contains(colour) ? colour : QString();
    restyleRange(c.selectionStart(), c.selectionEnd(), [&](Marks &m) {
        m.highlight = name;
        return true;
    });
}

bool EditorController::undo()
{
    return m_document && m_document->undo();
}

bool EditorController::redo()
{
    return m_document && m_document->redo();
}

// ---- menus

void EditorController::openMenu(const QString &kind, int start)
{
    // Opening a menu resets the index and clears any earlier items; refreshMenu fills them in once
    // a query exists.
    m_menuKind = kind;
    m_menuStart = start;
    m_menuIndex = 0;
    m_slashItems.clear();
    m_linkItems.clear();
    emit menuChanged();
}

void EditorController::closeMenu()
{
    if (m_menuKind.isEmpty())
        return;
    m_menuKind.clear();
    m_menuStart = -1;
    m_slashItems.clear();
    m_linkItems.clear();
    emit menuChanged();
}

void EditorController::refreshMenu()
{
    if (m_menuKind.isEmpty() || !m_document)
        return;
    QTextDocument *surface = m_document->surface();
    const QChar trigger = m_menuKind == QLatin1String("slash") ? QLatin1Char('/') : QLatin1Char('[');
    const QTextBlock block = surface->findBlock(m_menuStart);
    // While the surface reports its change before the caret moves, the caret may still sit on the
    // trigger: wait for it.
    if (m_cursor == m_menuStart && surface->characterAt(m_menuStart) == trigger)
        return;
    // The menu closes when the caret moves before the trigger, when the trigger character is gone,
    // or when the caret leaves the trigger's block.
    if (m_cursor < m_menuStart || surface->characterAt(m_menuStart) != trigger || !block.isValid()
        || m_cursor > block.position() + block.length() - 1) {
        closeMenu();
        return;
    }
    // The query is the text between the trigger and the caret. With a block at 0, "/" at 4 and the
    // caret at 9, it is mid(5, 4).
    const QString query = block.text().mid(m_menuStart - block.position() + 1, m_cursor - m_menuStart - 1);
    if (m_menuKind == QLatin1String("slash")) {
        m_slashItems = filterSlashCommands(query);
        // A space after a query with no matching command closes the slash menu, so text such as "/
        // ok" goes on as plain text.
        if (query.endsWith(QLatin1Char(' ')) && m_slashItems.isEmpty()) {
            closeMenu();
            return;
        }
    } else {
        // The picker shows once something follows the "[".
        m_linkItems = query.isEmpty() ? QList<LinkTarget> {} : pickLinks(linkTargets(), query);
    }
    // The index is clamped to the new list, so narrowing from five items to two moves index 4 to
    // 1.
    m_menuIndex = std::clamp(m_menuIndex, 0, std::max(0, int(suggestions().size()) - 1));
    emit menuChanged();
}

QList<Suggestion> EditorController::suggestions() const
{
    QList<Suggestion> out;
    if (m_menuKind == QLatin1String("slash")) {
        for (const SlashCommand &c : m_slashItems)
            out.append({ c.id, c.title, c.group, {} });
    } else if (m_menuKind == QLatin1String("link")) {
        for (const LinkTarget &t : m_linkItems)
            out.append({ t.filePath, t.title, QStringLiteral("Docs"), t.filePath });
    }
    return out;
}

void EditorController::setMenuIndex(int index)
{
    if (m_menuIndex == index)
        return;
    m_menuIndex = index;
    emit menuChanged();
}

void EditorController::chooseMenuItem(int index)
{
    if (!m_document)
        return;
    const QString kind = m_menuKind;
    const int start = m_menuStart;
    // The menu state is copied first, because closeMenu clears it.
    const QList<SlashCommand> commands = m_slashItems;
    const QList<LinkTarget> links = m_linkItems;
    closeMenu();
    QTextCursor c(m_document->surface());
    int from = start;
    // The picker takes a "[" typed just before its own (so "[[" starts a link too).
    if (kind == QLatin1String("link") && from > 0
        && m_document->surface()->characterAt(from - 1) == QLatin1Char('['))
        from -= 1;
    c.setPosition(from);
    // The trigger and the query up to the caret are removed. std::max keeps the range valid if the
    // caret sits before the start.
    c.setPosition(std::max(from, m_cursor), QTextCursor::KeepAnchor);
    c.removeSelectedText();
    moveCaret(c.position());
    if (kind == QLatin1String("slash") && index >= 0 && index < commands.size()) {
        const QString id = commands.at(index).id;
        // The command runs after the trigger text is gone, so the block it reshapes no longer
        // contains it.
        runCommand(id);
    } else if (kind == QLatin1String("link") && index >= 0 && index < links.size()) {
        insertLink(links.at(index).title, links.at(index).filePath);
    }
}

void EditorController::runCommand(const QString &id)
{
    // Ids starting with "heading" take their level from the last character, so "heading2" gives
    // level 2. Any other id is used directly as a block type.
    if (id.startsWith(QLatin1String("heading")))
        setBlockType(BlockType::Heading, id.right(1).toInt());
    else
        setBlockType(id);
}

void EditorController::insertLink(const QString &title, const QString &filePath)
{
    // The caret goes to the position returned by insertWikiLink, after the link title and the
    // space passed with it.
    moveCaret(m_document->insertWikiLink(cursor().position(), title, filePath, QStringLiteral(" ")));
}

void EditorController::toggleChecked(int position)
{
    if (!m_document)
        return;
    const QTextBlock block = m_document->surface()->findBlock(position);
    Block shape = shapeOf(block);
    // Only check items toggle, so a click on any other block changes nothing.
    if (shape.type != BlockType::Check)
        return;
    shape.checked = !shape.checked;
    applyShape(block, shape);
}

bool EditorController::activate(int position)
{
    if (!m_document)
        return false;
    const QTextBlock block = m_document->surface()->findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        // Only wiki-link fragments react, with both ends inclusive. The link's title is the
        // fragment's own text, and an empty stored path falls back to a lookup by that title.
        if (position < f.position() || position > f.position() + f.length())
            continue;
        const Marks m = marksOf(f.charFormat());
        if (!m.wikilink)
            continue;
        const QString title = f.text();
        const QString path = m.wikiPath.isEmpty() ? pathForTitle(linkTargets(), title) : m.wikiPath;
        emit wikilinkClicked(path, title);
        return true;
    }
    return false;
}

// ---- clipboard

QString EditorController::selectedText() const
{
    if (!m_document)
        return {};
    QString text = cursor().selectedText();
    // QTextCursor::selectedText marks block breaks with U+2029 and line breaks with U+2028; both
    // become "\n" for plain text.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
        .replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

QString EditorController::selectedMarkdown() const
{
    if (!m_document)
        return {};
    const QTextCursor c = cursor();
    if (!c.hasSelection())
        return {};
    const int start = c.selectionStart();
    const int end = c.selectionEnd();
    QList<Block> blocks;
    for (QTextBlock b = m_document->surface()->findBlock(start); b.isValid() && b.position() <= end;
         b = b.next()) {
        Block block = readSurfaceBlock(b);
        // `from` and `to` are the selection in offsets local to the block, and each run is cut to
        // its overlap. Selection 3..8 over a block at 0 holding "abcd" plain and "efghij" bold
        // gives "d" plain and "efgh" bold.
        const int from = std::max(0, start - b.position());
        const int to = std::min(int(block.text().size()), end - b.position());
        QList<Run> clipped;
        int at = 0;
        for (const Run &run : block.runs) {
            const int a = std::max(at, from);
            const int z = std::min(at + int(run.text.size()), to);
            if (a < z)
                clipped.append({ run.text.mid(a - at, z - a), run.marks });
            at += int(run.text.size());
        }
        block.runs = clipped;
        blocks.append(block);
    }
    return writeMarkdown(blocks);
}

void EditorController::copy()
{
    if (!cursor().hasSelection())
        return;
    // QClipboard takes ownership of the mime data passed to setMimeData.
    auto *mime = new QMimeData;
    mime->setText(selectedText());
    // Both formats are set, so other applications get plain text while paste() here prefers the
    // markdown and keeps formatting.
    mime->setData(MarkdownMime, selectedMarkdown().toUtf8());
    QGuiApplication::clipboard()->setMimeData(mime);
}

void EditorController::paste()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return;
    if (mime->hasFormat(MarkdownMime))
        insertMarkdown(QString::fromUtf8(mime->data(MarkdownMime)));
    else if (mime->hasText())
        insertPlainText(mime->text());
}

void EditorController::insertMarkdown(const QString &markdown)
{
    if (!m_document)
        return;
    QList<Block> blocks = readMarkdown(markdown);
    for (Block &block : blocks) {
        // Verbatim blocks keep their text exactly as written; only the other blocks get their
        // links converted.
        if (!block.isVerbatim())
            convertLinks(block.runs, m_document->linkTargets());
    }
    if (blocks.isEmpty())
        return;
    QTextCursor c = cursor();
    c.beginEditBlock();
    c.removeSelectedText();
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const Block &block = blocks.at(i);
        // The first pasted block flows into the current block when it is a paragraph or the
        // current block is empty; an empty current block also takes the pasted block's format.
        // Every later block starts a block of its own.
        const bool inline_ = i == 0 && (block.type == BlockType::Paragraph || c.block().text().isEmpty());
        if (!inline_) {
            c.insertBlock(blockFormat(block, m_document->palette()), m_document->charFormatFor({}, block));
        } else if (c.block().text().isEmpty()) {
            c.setBlockFormat(blockFormat(block, m_document->palette()));
        }
        const Block shape = shapeOf(c.block());
        for (const Run &run : block.runs) {
            QString text = run.text;
            // Line breaks inside a pasted block become line separators, so they stay within one
            // block.
            text.replace(QLatin1Char('\n'), QChar::LineSeparator);
            c.insertText(text, m_document->charFormatFor(run.marks, shape));
        }
    }
    c.endEditBlock();
    moveCaret(c.position());
}

void EditorController::insertPlainText(const QString &text)
{
    if (!m_document)
        return;
    QTextCursor c = cursor();
    c.beginEditBlock();
    // Carriage returns are removed, so "a\r\nb" gives two blocks. Every line after the first
    // starts a new block with the cursor's current formats.
    const QStringList lines = QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            c.insertBlock();
        c.insertText(lines.at(i));
    }
    c.endEditBlock();
    moveCaret(c.position());
}

// ---- after every change

void EditorController::afterChange()
{
    const QString text = markdown();
    const QList<Heading> headings = m_document->headings();
    emit markdownChanged();
    emit changed(text);
    // headingsChanged fires only when the heading list actually differs.
    if (headings != m_headings) {
        m_headings = headings;
        emit headingsChanged();
    }
    // The menu is refreshed last, because an edit can change the query or remove the trigger.
    refreshMenu();
}

} // namespace tw::docs
