/*
 * Keeps a Qt text surface and a shared XML fragment in step, holding one row in m_rows for each
 * surface block, so a row's index is always its surface block number. Each row holds its fragment
 * element (null for the empty paragraph shown in an empty document), its Block, and cached
 * markdown pieces. Changes to the shared document reach the surface through the deep observer and
 * onSharedChange, which works under m_applying so that onSurfaceChange ignores the echo. Surface
 * edits arrive through contentsChange and are written back in one transaction tagged with the
 * surface origin, which the undo manager tracks and onSharedChange skips. The markdown export, the
 * headings and the text of unknown elements are cached behind validity flags that both directions
 * clear.
 */
#include "docs/editor/EditorDocument.h"

#include "docs/editor/MarkdownReader.h"
#include "docs/editor/MarkdownWriter.h"
#include "docs/editor/SharedBlocks.h"

#include <QTextBlock>
#include <QTextCursor>

#include <ycrdt/Doc.h>
#include <ycrdt/Event.h>
#include <ycrdt/RelativePosition.h>
#include <ycrdt/UndoManager.h>
#include <ycrdt/XmlElement.h>
#include <ycrdt/XmlFragment.h>
#include <ycrdt/XmlText.h>

#include <algorithm>
#include <set>

namespace tw::docs {
namespace {

// Transaction origins: what the surface typed, what came from peers, and loading (not undoable).
const char SurfaceOrigin = 's';
// Origins are compared by address, so only each constant's address matters, not its character.
const char RemoteOrigin = 'r';
const char LoadOrigin = 'l';

// Sets the flag for its scope and restores the earlier value, so nested guards leave it set until
// the outermost one ends.
class ApplyingGuard {
public:
    explicit ApplyingGuard(bool &flag)
        : m_flag(flag)
        , m_old(flag)
    {
        m_flag = true;
    }
    ~ApplyingGuard() { m_flag = m_old; }

private:
    bool &m_flag;
    bool m_old;
};

// The surface writes a line break inside a block as QChar::LineSeparator, so a block's newlines
// become that character. The swap is one-for-one, so lengths stay equal to the run lengths.
QString surfaceText(const Block &block)
{
    QString text = block.text();
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

} // namespace

// The block's length on the surface without its block separator; onSurfaceChange adds 1 for the
// separator.
int EditorDocument::Row::length() const
{
    qsizetype n = 0;
    for (const Run &run : block.runs)
        n += run.text.size();
    return int(n);
}

EditorDocument::EditorDocument(QTextDocument *surface, ycrdt::Doc *shared, QObject *parent)
    : QObject(parent)
    , m_surface(surface)
{
    // Without a shared document the editor owns one, so undo and markdown export work the same
    // when it stands alone.
    if (!shared) {
        m_ownDoc = std::make_unique<ycrdt::Doc>();
        shared = m_ownDoc.get();
    }
    m_doc = shared;
    m_fragment = m_doc->getXmlFragment(FragmentName).branch();
    // Only transactions tagged SurfaceOrigin are tracked, so loads and remote updates never become
    // undo steps.
    m_undo = std::make_unique<ycrdt::UndoManager>(*m_doc, std::vector<ycrdt::Branch *> { m_fragment });
    m_undo->addTrackedOrigin(&SurfaceOrigin);
    m_undo->onStackItemAdded([this](ycrdt::UndoManager::StackItem &item, ycrdt::UndoManager::Stack,
                                 const void *) { rememberCaret(&item); });
    // A popped step with a caret stored as binary is turned back into a surface position; a
    // position of -1 (no matching row) emits nothing.
    m_undo->onStackItemPopped([this](ycrdt::UndoManager::StackItem &item, ycrdt::UndoManager::Stack) {
        const auto it = item.meta.find("caret");
        if (it == item.meta.end() || !it->second.isBinary())
            return;
        try {
            const int position = surfacePosition(ycrdt::RelativePosition::decode(it->second.toBinary()));
            if (position >= 0)
                emit caretRestored(position);
        } catch (...) {
            // A caret that cannot be read back is simply not restored.
        }
    });
    // Every update not tagged RemoteOrigin is passed on for peers, loads included; applied remote
    // updates are not echoed back.
    m_updateSubscription
        = m_doc->onUpdate([this](const ycrdt::Bytes &update, const void *origin, ycrdt::Transaction &) {
              if (origin != &RemoteOrigin)
                  emit localUpdate(
                      QByteArray(reinterpret_cast<const char *>(update.data()), qsizetype(update.size())));
          });
    m_observer
        = ycrdt::XmlFragment(m_fragment).observeDeep([this](const std::vector<ycrdt::Event *> &events) {
              onSharedChange(events);
          });
    // Surface-level undo is off because undo and redo go through the shared document's undo
    // manager.
    m_surface->setUndoRedoEnabled(false);
    // A document reports its changes only once it has a layout: make sure it has one.
    m_surface->documentLayout();
    connect(m_surface, &QTextDocument::contentsChange, this, &EditorDocument::onSurfaceChange);
    // Fills the surface from whatever the shared document already holds.
    rebuildRows();
}

EditorDocument::~EditorDocument()
{
    // The undo manager goes first, as its callbacks capture this.
    m_undo.reset();
    ycrdt::XmlFragment(m_fragment).unobserve(m_observer);
    m_doc->off(m_updateSubscription);
    if (m_surface)
        disconnect(m_surface, nullptr, this, nullptr);
}

// ---- shared document → surface

std::vector<ycrdt::Branch *> EditorDocument::knownElements() const
{
    // Only children that isBlockElement accepts become rows; the rest reach the markdown as plain
    // text through unknownElementsText.
    std::vector<ycrdt::Branch *> out;
    for (ycrdt::Branch *child : ycrdt::XmlFragment(m_fragment).children()) {
        if (isBlockElement(child))
            out.push_back(child);
    }
    return out;
}

void EditorDocument::rebuildRows()
{
    // The guard keeps the clear and the inserts below from being written back by onSurfaceChange.
    ApplyingGuard guard(m_applying);
    m_rows.clear();
    m_piecesValid = false;
    for (ycrdt::Branch *element : knownElements()) {
        Row row;
        row.element = element;
        row.block = readBlockElement(element);
        m_rows.push_back(row);
    }
    // A document with no known blocks still gets one row with no element, matching the single
    // block a cleared surface keeps.
    if (m_rows.empty())
        m_rows.push_back(Row {});
    m_surface->clear();
    QTextCursor cursor(m_surface);
    cursor.beginEditBlock();
    // The first row reuses the block left by clear(), so it only takes a format; each later row
    // starts a new block.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Block &block = m_rows[i].block;
        if (i == 0)
            cursor.setBlockFormat(blockFormat(block, m_palette));
        else
            cursor.insertBlock(blockFormat(block, m_palette));
        for (const Run &run : block.runs) {
            QString text = run.text;
            text.replace(QLatin1Char('\n'), QChar::LineSeparator);
            cursor.insertText(text, charFormatFor(run.marks, block));
        }
        // An empty block still gets the block's character format, so text typed into it takes the
        // block's look.
        if (block.runs.isEmpty())
            cursor.setBlockCharFormat(charFormatFor({}, block));
    }
    cursor.endEditBlock();
    m_markdownValid = false;
}

void EditorDocument::eraseRows(size_t from, size_t count)
{
    if (count == 0)
        return;
    // Piece offsets of the later rows refer to the previous export, hence the full rebuild the
    // flag asks for.
    m_rows.erase(m_rows.begin() + std::ptrdiff_t(from), m_rows.begin() + std::ptrdiff_t(from + count));
    // Their text is still in the last export; the next one is assembled anew.
    m_piecesValid = false;
}

int EditorDocument::surfacePositionOfRow(size_t row) const
{
    // Relies on the invariant that a row's index equals its surface block number.
    return m_surface->findBlockByNumber(int(row)).position();
}

void EditorDocument::renderRow(size_t index, bool restyle)
{
    // Updates the surface block of row `index` from the row, under the guard. restyle forces block
    // and character formats to be rewritten even where they look equal.
    ApplyingGuard guard(m_applying);
    const Block &block = m_rows[index].block;
    QTextBlock surfaceBlock = m_surface->findBlockByNumber(int(index));
    if (!surfaceBlock.isValid())
        return;
    QTextCursor cursor(surfaceBlock);
    if (restyle || !sameShape(blockShapeOf(surfaceBlock.blockFormat()), block))
        cursor.setBlockFormat(blockFormat(block, m_palette));

    // The smallest text edit: keep what the two texts share at both ends.
    const QString have = surfaceBlock.text();
    // Example: have "hello", want "help!": prefix is 3 ("hel"), suffix 0 ('o' against '!'), so
    // only "lo" at offsets 3 to 5 is replaced by "p!".
    const QString want = surfaceText(block);
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(have.size(), want.size());
    while (prefix < shorter && have.at(prefix) == want.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    // The suffix stops at shorter - prefix so it never overlaps the prefix: have "aa", want "aaa"
    // gives prefix 2 and suffix 0, so one 'a' is inserted at offset 2.
    while (
        suffix < shorter - prefix && have.at(have.size() - 1 - suffix) == want.at(want.size() - 1 - suffix))
        ++suffix;
    const int start = surfaceBlock.position();
    // True when either middle is non-empty, that is, when the texts differ at all.
    if (prefix < have.size() - suffix || prefix < want.size() - suffix) {
        cursor.setPosition(start + int(prefix));
        cursor.setPosition(start + int(have.size() - suffix), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        qsizetype at = 0;
        // Each run that overlaps the new middle [prefix, want.size() - suffix) inserts its
        // overlapping piece with its own format, keeping the marks of runs that are cut.
        for (const Run &run : block.runs) {
            const qsizetype from = std::max(at, prefix);
            const qsizetype to = std::min(at + run.text.size(), want.size() - suffix);
            if (from < to) {
                QString piece = run.text.mid(from - at, to - from);
                piece.replace(QLatin1Char('\n'), QChar::LineSeparator);
                cursor.insertText(piece, charFormatFor(run.marks, block));
            }
            at += run.text.size();
        }
    }
    // Marks of the kept text: rewrite the formats of the runs whose marks differ.
    surfaceBlock = m_surface->findBlockByNumber(int(index));
    qsizetype at = 0;
    for (const Run &run : block.runs) {
        const qsizetype runEnd = at + run.text.size();
        // A run is rewritten when any surface fragment overlapping it carries other marks, or
        // always when restyling.
        bool differs = restyle;
        for (auto it = surfaceBlock.begin(); !differs && !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const qsizetype fStart = fragment.position() - start;
            const qsizetype fEnd = fStart + fragment.length();
            if (fEnd <= at || fStart >= runEnd)
                continue;
            differs = !(marksOf(fragment.charFormat()) == run.marks);
        }
        if (differs) {
            cursor.setPosition(start + int(at));
            cursor.setPosition(start + int(runEnd), QTextCursor::KeepAnchor);
            cursor.setCharFormat(charFormatFor(run.marks, block));
        }
        at = runEnd;
    }
    // An empty block has no runs to carry a format, so restyling sets its block character format
    // instead.
    if (block.runs.isEmpty() && restyle) {
        cursor.setPosition(start);
        cursor.setBlockCharFormat(charFormatFor({}, block));
    }
}

void EditorDocument::insertSurfaceBlocks(size_t at, size_t count)
{
    // Inserts surface blocks for rows [at, at + count), which must already be in m_rows.
    ApplyingGuard guard(m_applying);
    const int surfaceBlocks = m_surface->blockCount();
    QTextCursor cursor(m_surface);
    cursor.beginEditBlock();
    auto insertRuns = [&](const Block &block) {
        for (const Run &run : block.runs) {
            QString text = run.text;
            text.replace(QLatin1Char('\n'), QChar::LineSeparator);
            cursor.insertText(text, charFormatFor(run.marks, block));
        }
    };
    // Before an existing block: each row's text goes in, then a block break pushes the existing
    // block down. The new blocks' formats are set afterwards, block by block, for the inserted
    // blocks only.
    if (int(at) < surfaceBlocks) {
        cursor.setPosition(m_surface->findBlockByNumber(int(at)).position());
        for (size_t k = 0; k < count; ++k) {
            insertRuns(m_rows[at + k].block);
            cursor.insertBlock();
        }
        for (size_t k = 0; k < count; ++k) {
            QTextCursor c(m_surface->findBlockByNumber(int(at + k)));
            c.setBlockFormat(blockFormat(m_rows[at + k].block, m_palette));
        }
    } else {
        cursor.movePosition(QTextCursor::End);
        for (size_t k = 0; k < count; ++k) {
            const Block &block = m_rows[at + k].block;
            cursor.insertBlock(blockFormat(block, m_palette), charFormatFor({}, block));
            insertRuns(block);
        }
    }
    cursor.endEditBlock();
}

// Removes `count` surface blocks starting at block `from`, taking one separator with them. Block
// lengths include the separator.
void EditorDocument::removeSurfaceBlocks(size_t from, size_t count)
{
    if (count == 0)
        return;
    ApplyingGuard guard(m_applying);
    const int total = m_surface->blockCount();
    const QTextBlock last = m_surface->findBlockByNumber(int(from + count - 1));
    int start = 0;
    int end = 0;
    // Example with blocks "a", "b", "c" at 0, 2 and 4: removing from 0, count 1 gives start 0 and
    // end 2, taking "a" and its separator.
    if (int(from + count) < total) {
        start = m_surface->findBlockByNumber(int(from)).position();
        end = m_surface->findBlockByNumber(int(from + count)).position();
    } else if (from > 0) {
        // Trailing blocks remove the separator before them instead. Removing from 1, count 2 in
        // the example above gives start 1 and end 5, that is "\nb\nc".
        const QTextBlock before = m_surface->findBlockByNumber(int(from - 1));
        start = before.position() + before.length() - 1;
        end = last.position() + last.length() - 1;
    } else {
        // When every block goes, only their text can be removed: the surface keeps one empty
        // block.
        end = last.position() + last.length() - 1;
    }
    QTextCursor cursor(m_surface);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void EditorDocument::onSharedChange(const std::vector<ycrdt::Event *> &events)
{
    if (events.empty() || !m_surface)
        return;
    // The first event's origin stands for the whole batch. The surface's own transactions are
    // already in m_rows.
    const void *origin = events.front()->origin();
    if (origin == &SurfaceOrigin)
        return;
    bool structural = false;
    std::set<ycrdt::Branch *> touched;
    for (ycrdt::Event *event : events) {
        ycrdt::Branch *target = event->target();
        // An event on the fragment itself means children were inserted or removed.
        if (target == m_fragment) {
            structural = true;
            continue;
        }
        // Climbs from a nested change up to the fragment's direct child, so an edit deep in an
        // element's text marks that element.
        while (target && target->item && target->item->parent != m_fragment)
            target = target->item->parent;
        if (target && target->item)
            touched.insert(target);
    }
    if (structural) {
        // Elements this editor does not show may have come or gone, and headings with blocks.
        m_unknownValid = false;
        m_headingsValid = false;
        std::vector<ycrdt::Branch *> now = knownElements();
        // An empty fragment keeps the single placeholder row with no element.
        if (now.empty())
            now.push_back(nullptr);
        // Diffs the old row elements against the current ones by common prefix and suffix. Rows
        // [A, B, C] against now [A, D, C]: prefix 1, suffix 1, so D is added and B is removed,
        // both at index 1.
        size_t prefix = 0;
        while (prefix < now.size() && prefix < m_rows.size() && m_rows[prefix].element == now[prefix])
            ++prefix;
        size_t suffix = 0;
        while (suffix < now.size() - prefix && suffix < m_rows.size() - prefix
            && m_rows[m_rows.size() - 1 - suffix].element == now[now.size() - 1 - suffix])
            ++suffix;
        const size_t added = now.size() - prefix - suffix;
        const size_t removed = m_rows.size() - prefix - suffix;
        std::vector<Row> fresh;
        for (size_t i = 0; i < added; ++i) {
            ycrdt::Branch *element = now[prefix + i];
            Row row;
            row.element = element;
            row.block = element ? readBlockElement(element) : Block {};
            fresh.push_back(row);
            // A freshly read row already holds the new content, so it needs no second render
            // below.
            touched.erase(element);
        }
        // Rows and surface blocks are inserted before the old ones are removed, so the removed
        // ones are at prefix + added in both, and the row-to-block invariant holds after each
        // step.
        m_rows.insert(m_rows.begin() + std::ptrdiff_t(prefix), fresh.begin(), fresh.end());
        insertSurfaceBlocks(prefix, added);
        removeSurfaceBlocks(prefix + added, removed);
        eraseRows(prefix + added, removed);
    }
    // Each remaining touched row is read again; its formats are redone only when the block's shape
    // changed.
    for (size_t i = 0; i < m_rows.size() && !touched.empty(); ++i) {
        if (!touched.erase(m_rows[i].element))
            continue;
        Block fresh = readBlockElement(m_rows[i].element);
        if (fresh.type == BlockType::Heading || m_rows[i].block.type == BlockType::Heading)
            m_headingsValid = false;
        const bool restyle = !sameShape(fresh, m_rows[i].block);
        m_rows[i].block = std::move(fresh);
        m_rows[i].dirty = true;
        renderRow(i, restyle);
    }
    // Touched elements left over are not rows.
    if (!touched.empty())
        m_unknownValid = false; // what changed is an element this editor does not show
    m_markdownValid = false;
    // A load emits no change notification; its result is taken as the starting content.
    if (!m_loading)
        emit changed();
}

// ---- surface → shared document

void EditorDocument::onSurfaceChange(int position, int removed, int added)
{
    // Edits made while applying shared changes are already in the rows.
    if (m_applying || !m_surface)
        return;
    // Typed text loses any link format before the blocks are read, so the link never grows by the
    // typed characters.
    if (!m_converting && added > 0)
        unlinkTypedText(position, added);
    const QTextBlock firstBlock = m_surface->findBlock(position);
    if (!firstBlock.isValid())
        return;
    size_t first = size_t(firstBlock.blockNumber());
    const int blockStart = firstBlock.position();
    // The old blocks the change covered, from the lengths the rows remember.
    size_t oldLast = first;
    int start = blockStart;
    while (oldLast + 1 < m_rows.size() && start + m_rows[oldLast].length() + 1 <= position + removed) {
        start += m_rows[oldLast].length() + 1;
        ++oldLast;
    }
    QTextBlock lastBlock = m_surface->findBlock(position + added);
    if (!lastBlock.isValid())
        lastBlock = m_surface->lastBlock();
    size_t newLast = size_t(lastBlock.blockNumber());
    // The rows minus the old blocks covered plus the new blocks must equal the surface block
    // count; otherwise every block is compared.
    if (first >= m_rows.size()
        || m_rows.size() - (oldLast - first) + (newLast - first) != size_t(m_surface->blockCount())) {
        // Not the change the rows expect: compare every block.
        first = 0;
        oldLast = m_rows.size() - 1;
        newLast = size_t(m_surface->blockCount() - 1);
    }
    const size_t oldCount = oldLast - first + 1;
    const size_t newCount = newLast - first + 1;
    const size_t pairs = std::min(oldCount, newCount);
    // Blocks inserted at the very start of a block come before it: the old block keeps its identity.
    const bool insertedBefore = position == blockStart && newCount > oldCount && added > 0;
    if (oldCount != newCount)
        m_headingsValid = false;
    std::vector<size_t> changedRows;
    // One transaction tagged SurfaceOrigin makes the whole edit one undo step, and onSharedChange
    // skips it.
    m_doc->transact(
        [&](ycrdt::Transaction &) {
            if (insertedBefore) {
                const size_t extra = newCount - oldCount;
                for (size_t k = 0; k < extra; ++k) {
                    const Block block = readSurfaceBlock(m_surface->findBlockByNumber(int(first + k)));
                    Row row;
                    row.block = block;
                    m_rows.insert(m_rows.begin() + std::ptrdiff_t(first + k), row);
                    m_rows[first + k].element = insertElement(first + k, block);
                    changedRows.push_back(first + k);
                }
                for (size_t k = 0; k < pairs; ++k) {
                    const size_t row = first + extra + k;
                    syncRowFromSurface(row, readSurfaceBlock(m_surface->findBlockByNumber(int(row))));
                    changedRows.push_back(row);
                }
                return;
            }
            for (size_t k = 0; k < pairs; ++k) {
                syncRowFromSurface(first + k, readSurfaceBlock(m_surface->findBlockByNumber(int(first + k))));
                changedRows.push_back(first + k);
            }
            // Rows without an element (the empty placeholder) have nothing to remove in the
            // fragment. childIndex is used because unknown elements can make a row's index differ
            // from its child index.
            if (oldCount > newCount) {
                const size_t from = first + pairs;
                const size_t count = oldCount - newCount;
                ycrdt::XmlFragment fragment(m_fragment);
                for (size_t k = 0; k < count; ++k) {
                    if (ycrdt::Branch *element = m_rows[from + k].element)
                        fragment.remove(childIndex(m_fragment, element));
                }
                eraseRows(from, count);
            } else {
                for (size_t k = pairs; k < newCount; ++k) {
                    const size_t at = first + k;
                    const Block block = readSurfaceBlock(m_surface->findBlockByNumber(int(at)));
                    Row row;
                    row.block = block;
                    m_rows.insert(m_rows.begin() + std::ptrdiff_t(at), row);
                    m_rows[at].element = insertElement(at, block);
                    changedRows.push_back(at);
                }
            }
        },
        &SurfaceOrigin);
    m_markdownValid = false;
    // Converting [[links]] edits the surface again and re-enters onSurfaceChange; m_converting
    // keeps that nested call from converting or unlinking once more.
    if (!m_converting)
        convertTypedLinks(changedRows);
    emit changed();
}

ycrdt::Branch *EditorDocument::insertElement(size_t row, const Block &block)
{
    // The new element goes right after the nearest earlier row that has an element, since unknown
    // elements and placeholder rows make row indices unusable as child indices. With none before
    // it, it goes first.
    uint64_t index = 0;
    for (size_t k = row; k > 0; --k) {
        if (m_rows[k - 1].element) {
            index = childIndex(m_fragment, m_rows[k - 1].element) + 1;
            break;
        }
    }
    return writeBlockElement(m_fragment, index, block);
}

void EditorDocument::syncRowFromSurface(size_t index, const Block &surface)
{
    // Writes a surface block into row `index`: the element is updated from the row's old block to
    // the new one, and the row is marked dirty for the markdown export.
    Row &row = m_rows[index];
    if (row.block.type == BlockType::Heading || surface.type == BlockType::Heading)
        m_headingsValid = false;
    if (!row.element) {
        // The empty paragraph shown for an empty document stays out of the shared document until
        // something is typed in it (layout and font changes of the surface report changes too).
        if (surface == Block {})
            return;
        row.element = insertElement(index, surface);
    } else {
        updateBlockElement(row.element, row.block, surface);
    }
    row.block = surface;
    row.dirty = true;
}

void EditorDocument::convertTypedLinks(const std::vector<size_t> &rows)
{
    // The surface edits below report back through onSurfaceChange, which stores them in the shared
    // document without converting or unlinking them again.
    m_converting = true;
    for (size_t index : rows) {
        if (index >= m_rows.size())
            continue;
        const Block &block = m_rows[index].block;
        if (block.isVerbatim())
            continue;
        // Each [[Title]] run becomes a wiki link, the last first so positions before it hold.
        struct Replacement {
            qsizetype start;
            qsizetype length;
            QString title;
            Marks marks;
        };
        std::vector<Replacement> replacements;
        qsizetype at = 0;
        for (const Run &run : block.runs) {
            // Text already linked or marked as code keeps its brackets.
            if (!run.marks.wikilink && !run.marks.code) {
                for (const LinkMatch &m : findLinkMatches(run.text)) {
                    Marks marks = run.marks;
                    marks.wikilink = true;
                    // The path comes from the known documents by title; the visible text becomes
                    // the bare title.
                    marks.wikiPath = pathForTitle(m_docs, m.title);
                    replacements.push_back({ at + m.start, m.length, m.title, marks });
                }
            }
            at += run.text.size();
        }
        // The shape is copied because the nested onSurfaceChange rewrites m_rows, which can
        // invalidate `block`.
        const Block shape = block;
        const int start = surfacePositionOfRow(index);
        for (auto it = replacements.rbegin(); it != replacements.rend(); ++it) {
            QTextCursor cursor(m_surface);
            cursor.setPosition(start + int(it->start));
            cursor.setPosition(start + int(it->start + it->length), QTextCursor::KeepAnchor);
            cursor.insertText(it->title, charFormatFor(it->marks, shape));
        }
    }
    m_converting = false;
}

void EditorDocument::unlinkTypedText(int position, int added)
{
    // Text typed next to a link takes the link's format in the surface; a link's title is not
    // edited by typing, so the new characters lose the link.
    ApplyingGuard guard(m_applying);
    // Only characters of the added range [position, position + added) are considered, block by
    // block.
    for (QTextBlock b = m_surface->findBlock(position); b.isValid() && b.position() < position + added;
         b = b.next()) {
        const Block shape = blockShapeOf(b.blockFormat());
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // a and z bound the overlap of this fragment with the added range; without overlap
            // there is nothing to change.
            const int a = std::max(position, f.position());
            const int z = std::min(position + added, f.position() + f.length());
            if (a >= z)
                continue;
            Marks marks = marksOf(f.charFormat());
            if (!marks.wikilink)
                continue;
            marks.wikilink = false;
            marks.wikiPath.clear();
            QTextCursor c(m_surface);
            c.setPosition(a);
            c.setPosition(z, QTextCursor::KeepAnchor);
            // Under the guard, this format change is not reported on its own; the outer
            // onSurfaceChange reads the block after it.
            c.setCharFormat(charFormatFor(marks, shape));
        }
    }
}

// Inserts `title` as a wiki link to filePath, followed by `after` as plain text, as one edit;
// returns the caret position after `after`.
int EditorDocument::insertWikiLink(
    int position, const QString &title, const QString &filePath, const QString &after)
{
    QTextCursor c(m_surface);
    c.setPosition(position);
    const Block shape = blockShapeOf(c.block().blockFormat());
    Marks link;
    link.wikilink = true;
    link.wikiPath = filePath;
    c.beginEditBlock();
    c.insertText(title, charFormatFor(link, shape));
    c.insertText(after, charFormatFor({}, shape));
    // The flag spans endEditBlock, so the change reported for this insertion is written back as
    // is, without the new link text being unlinked or reconverted.
    m_converting = true;
    c.endEditBlock();
    m_converting = false;
    return c.position();
}

// ---- whole-document operations

void EditorDocument::loadMarkdown(const QString &markdown)
{
    // Links in non-verbatim blocks are converted against the known documents before anything is
    // written.
    QList<Block> blocks = readMarkdown(markdown);
    for (Block &block : blocks) {
        if (!block.isVerbatim())
            convertLinks(block.runs, m_docs);
    }
    // onSharedChange renders this transaction onto the surface; m_loading keeps it from emitting
    // changed.
    m_loading = true;
    m_doc->transact(
        [&](ycrdt::Transaction &) {
            ycrdt::XmlFragment fragment(m_fragment);
            // The whole fragment is cleared, unknown elements included.
            if (fragment.length() > 0)
                fragment.remove(0, fragment.length());
            // Inserted last first, each at the start: finding the start of the list is immediate,
            // where appending would walk the whole list for every block.
            for (auto it = blocks.crbegin(); it != blocks.crend(); ++it)
                writeBlockElement(m_fragment, 0, *it);
        },
        &LoadOrigin);
    m_loading = false;
    m_headingsValid = false;
    // Earlier undo steps would otherwise apply to content that no longer exists.
    m_undo->clear();
    m_markdownValid = false;
}

bool EditorDocument::seedIfEmpty(const QString &markdown)
{
    // Seeds nothing when the fragment already holds any element, or when the markdown is only
    // whitespace; returns whether it loaded.
    if (!isEmpty() || markdown.trimmed().isEmpty())
        return false;
    loadMarkdown(markdown);
    return true;
}

bool EditorDocument::isEmpty() const
{
    // Unknown elements count as content; the placeholder row, having no element, does not.
    return ycrdt::XmlFragment(m_fragment).length() == 0;
}

QList<Block> EditorDocument::blocks() const
{
    // The placeholder row is left out, so an empty document yields no blocks.
    QList<Block> out;
    out.reserve(qsizetype(m_rows.size()));
    for (const Row &row : m_rows) {
        if (row.element)
            out.append(row.block);
    }
    return out;
}

Block EditorDocument::block(int index) const
{
    // An index out of range gives a default Block.
    return index >= 0 && size_t(index) < m_rows.size() ? m_rows[size_t(index)].block : Block {};
}

QString EditorDocument::markdown()
{
    if (m_markdownValid)
        return m_markdown;
    // Placing every block is a few integer steps; only blocks whose text or place changed are
    // written again, and only their stretch of the last export is replaced (copying a long
    // document's export piece by piece would cost more than everything else a keystroke does).
    const bool patch = m_piecesValid;
    // A full rebuild happens when pieces are invalid, for example after rows were erased; patching
    // never meets a removed row's piece.
    QString rebuilt;
    if (!patch)
        rebuilt.reserve(m_markdown.size() + 64);
    BlockPlacer placer;
    const Block *previous = nullptr;
    qsizetype shift = 0; // how far the pieces after the last replaced one moved
    qsizetype end = 0; // where the piece of the row before ends in the new export
    // Example: pieces at 0 (length 5), 5 (7) and 12 (4), the second grown to 9. The first stays;
    // the second is replaced at 5, making shift 2; the third moves to 14, and end becomes 18.
    for (Row &row : m_rows) {
        if (!row.element)
            continue;
        const BlockPlacement placement = placer.place(row.block);
        // A row that was never placed in the export has to be inserted.
        bool changed = row.pieceStart < 0;
        if (row.dirty) {
            row.body = row.block.isVerbatim() ? writeVerbatim(row.block) : writeInlines(row.block.runs);
            row.dirty = false;
            row.chunkValid = false;
        }
        // A chunk depends on its placement as well as its body, so a changed placement rewrites it
        // even for an unedited row.
        if (!row.chunkValid || !(row.placement == placement)) {
            row.chunk = writePlaced(row.block, row.body, placement);
            row.placement = placement;
            row.chunkValid = true;
            changed = true;
        }
        // No separator before the first block, one newline between tight neighbours, otherwise two
        // (a blank line).
        const int separator = previous ? (isTight(*previous, row.block) ? 1 : 2) : 0;
        if (separator != row.separator) {
            row.separator = separator;
            changed = true;
        }
        previous = &row.block;
        if (!patch) {
            row.pieceStart = rebuilt.size();
            for (int k = 0; k < separator; ++k)
                rebuilt += QLatin1Char('\n');
            rebuilt += row.chunk;
            row.pieceLength = rebuilt.size() - row.pieceStart;
        } else if (changed) {
            const QString piece = QString(separator, QLatin1Char('\n')) + row.chunk;
            // A new row's piece goes in at `end`, which after earlier in-place replacements is
            // also its position in m_markdown.
            if (row.pieceStart < 0)
                m_markdown.insert(end, piece);
            else
                m_markdown.replace(row.pieceStart + shift, row.pieceLength, piece);
            shift += piece.size() - (row.pieceStart < 0 ? 0 : row.pieceLength);
            row.pieceStart = end;
            row.pieceLength = piece.size();
        } else {
            row.pieceStart += shift;
        }
        end = row.pieceStart + row.pieceLength;
    }
    if (!patch)
        m_markdown = rebuilt;
    // Cuts off what followed the last piece in the previous export: its final newline and the
    // unknown-element text.
    m_markdown.truncate(end);
    m_piecesValid = true;
    if (end > 0)
        m_markdown += QLatin1Char('\n');
    // Blocks the schema does not know are written as their text, so none of it is lost.
    if (!m_unknownValid) {
        m_unknownText = unknownElementsText(m_fragment);
        m_unknownValid = true;
    }
    if (!m_unknownText.isEmpty())
        m_markdown += (end > 0 ? QStringLiteral("\n") : QString()) + m_unknownText + QLatin1Char('\n');
    m_markdownValid = true;
    return m_markdown;
}

int EditorDocument::blockPosition(const QString &id) const
{
    // A linear search over rows; rows without an element never match.
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].element && blockId(m_rows[row].element) == id)
            return surfacePositionOfRow(row);
    }
    return -1;
}

QList<Heading> EditorDocument::headings() const
{
    if (m_headingsValid)
        return m_headings;
    // The cache is filled in place, hence m_headings is written from a const method.
    QList<Heading> &out = m_headings;
    out.clear();
    for (const Row &row : m_rows) {
        if (row.block.type != BlockType::Heading || !row.element)
            continue;
        const QString text = headingText(row.block);
        // Headings with only whitespace are left out of the outline; a level of 0 is reported as
        // 1.
        if (text.trimmed().isEmpty())
            continue;
        out.append({ blockId(row.element), text, row.block.level > 0 ? row.block.level : 1 });
    }
    m_headingsValid = true;
    return out;
}

void EditorDocument::setPalette(const EditorPalette &palette)
{
    // Only the dark flag decides whether the rows are redrawn; when it changed, every row is
    // restyled.
    if (palette.dark == m_palette.dark)
        return;
    m_palette = palette;
    for (size_t i = 0; i < m_rows.size(); ++i)
        renderRow(i, true);
}

void EditorDocument::setBaseFontSize(qreal size)
{
    // Sizes that qFuzzyCompare finds equal are ignored; any other change restyles every row.
    if (qFuzzyCompare(size, m_baseSize))
        return;
    m_baseSize = size;
    for (size_t i = 0; i < m_rows.size(); ++i)
        renderRow(i, true);
}

void EditorDocument::restyleBlock(int index)
{
    if (index < 0 || size_t(index) >= m_rows.size())
        return;
    // The look follows the surface's own block (which may be ahead of the row while typing).
    ApplyingGuard guard(m_applying);
    // Formats are rebuilt from the surface block's own format and each fragment's marks, under the
    // guard so they are not written back.
    const QTextBlock surfaceBlock = m_surface->findBlockByNumber(index);
    const Block shape = blockShapeOf(surfaceBlock.blockFormat());
    QTextCursor cursor(surfaceBlock);
    QTextBlockFormat format = blockFormat(shape, m_palette);
    cursor.setBlockFormat(format);
    for (auto it = surfaceBlock.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        cursor.setPosition(fragment.position());
        cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        cursor.setCharFormat(charFormatFor(marksOf(fragment.charFormat()), shape));
    }
    cursor.setPosition(surfaceBlock.position());
    cursor.setBlockCharFormat(charFormatFor({}, shape));
}

void EditorDocument::applyRemoteUpdate(const QByteArray &update)
{
    // Tagged RemoteOrigin: not sent back out as a local update, not tracked for undo, and still
    // rendered by onSharedChange.
    m_doc->applyUpdate(
        reinterpret_cast<const uint8_t *>(update.constData()), size_t(update.size()), &RemoteOrigin);
}

QByteArray EditorDocument::encodeState() const
{
    const ycrdt::Bytes state = m_doc->encodeStateAsUpdate();
    return QByteArray(reinterpret_cast<const char *>(state.data()), qsizetype(state.size()));
}

void EditorDocument::rememberCaret(void *meta)
{
    // meta is the undo stack item passed by the stack-item-added callback.
    auto &item = *static_cast<ycrdt::UndoManager::StackItem *>(meta);
    if (item.meta.count("caret"))
        return; // a grown step keeps the caret of its first change
    // The caret is stored as a relative position in the block's text, so it stays valid while
    // other edits shift absolute positions.
    if (const auto rel = relativePosition(m_caret))
        item.meta["caret"] = ycrdt::Any(ycrdt::Any::BinaryT(rel->encode()));
}

std::optional<ycrdt::RelativePosition> EditorDocument::relativePosition(int position) const
{
    // Returns nothing for a block without a row, element or text. The offset inside the block is
    // clamped to the text's length.
    const QTextBlock block = m_surface->findBlock(position);
    if (!block.isValid() || size_t(block.blockNumber()) >= m_rows.size())
        return std::nullopt;
    ycrdt::Branch *element = m_rows[size_t(block.blockNumber())].element;
    ycrdt::Branch *text = element ? textOf(element) : nullptr;
    if (!text)
        return std::nullopt;
    return ycrdt::RelativePosition::fromIndex(
        text, std::min<uint64_t>(uint64_t(position - block.position()), text->length));
}

int EditorDocument::surfacePosition(const ycrdt::RelativePosition &position) const
{
    const auto abs = ycrdt::toAbsolutePosition(position, *m_doc);
    if (!abs || !abs->type || !abs->type->item)
        return -1;
    // The position's type is an element's text, so its parent is the element that names the row;
    // the index is clamped to the row's length, and -1 means no row holds it.
    const ycrdt::Branch *element = abs->type->item->parent;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].element == element)
            return surfacePositionOfRow(i)
                + int(std::min<uint64_t>(abs->index, uint64_t(m_rows[i].length())));
    }
    return -1;
}

bool EditorDocument::undo()
{
    // Returns whether the undo manager found a step to undo; redo below does the same for redo.
    return m_undo->undo();
}

bool EditorDocument::redo()
{
    return m_undo->redo();
}

} // namespace tw::docs
