#pragma once

#include "docs/editor/BlockModel.h"
#include "docs/editor/MarkdownWriter.h"
#include "docs/editor/TextFormats.h"
#include "docs/editor/WikiLinks.h"

#include "ycrdt/RelativePosition.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTextDocument>

#include <memory>
#include <optional>
#include <vector>

namespace ycrdt {
class Branch;
class Doc;
class Event;
class UndoManager;
} // namespace ycrdt

namespace tw::docs {

// Keeps one QTextDocument (the text surface) and the shared document's "document-store" fragment in
// step, both ways: edits of the surface become CRDT operations, and changes of the shared document
// from anywhere else (peers, undo, loading) become the smallest edits of the surface, so carets and
// selections held by QTextCursors stay where they belong. Row i of the binding is block i of the
// surface; elements the schema does not know stay in the fragment untouched and are not shown.
class EditorDocument : public QObject {
    Q_OBJECT
public:
    // Binds `surface` (not owned) to `shared` (not owned; null: a document of one, owned here).
    explicit EditorDocument(QTextDocument *surface, ycrdt::Doc *shared = nullptr, QObject *parent = nullptr);
    ~EditorDocument() override;

    QTextDocument *surface() const { return m_surface; }
    ycrdt::Doc &doc() const { return *m_doc; }
    ycrdt::Branch *fragment() const { return m_fragment; }
    ycrdt::UndoManager &undoManager() const { return *m_undo; }

    // Replaces the whole content with the markdown's blocks in one transaction that undo does not
    // revert. The surface follows.
    void loadMarkdown(const QString &markdown);
    // Loads the markdown only when the shared fragment holds nothing yet (seeding a shared room).
    // Returns whether it did.
    bool seedIfEmpty(const QString &markdown);
    bool isEmpty() const;

    // The document as markdown, rewriting only the blocks changed since the last call.
    QString markdown();
    QList<Heading> headings() const;
    // Where the block with `id` starts on the surface; -1 when no block has it.
    int blockPosition(const QString &id) const;
    QList<Block> blocks() const;
    int blockCount() const { return int(m_rows.size()); }
    Block block(int index) const;

    // Documents that wiki links resolve against.
    void setLinkTargets(const QList<LinkTarget> &docs) { m_docs = docs; }
    const QList<LinkTarget> &linkTargets() const { return m_docs; }

    void setPalette(const EditorPalette &palette);
    const EditorPalette &palette() const { return m_palette; }
    qreal baseFontSize() const { return m_baseSize; }
    void setBaseFontSize(qreal size);
    QTextCharFormat charFormatFor(const Marks &marks, const Block &shape) const
    {
        return charFormat(marks, shape, m_palette, m_baseSize);
    }

    // Re-applies the look (fonts, colours, margins) of one block after its type changed in the
    // surface; the content and marks are unchanged.
    void restyleBlock(int index);

    // Inserts a wiki link (and the text after it, unlinked) at a surface position; returns the
    // position after what was inserted. Typing never extends a link: only this and the [[…]]
    // conversion make link text.
    int insertWikiLink(int position, const QString &title, const QString &filePath, const QString &after);

    // Updates exchanged with peers (Yjs update format v1).
    void applyRemoteUpdate(const QByteArray &update);
    QByteArray encodeState() const;

    // A surface position as a position in the shared text that keeps its place while anyone edits
    // (for carets in presence and undo), and back; -1 when it points nowhere shown.
    std::optional<ycrdt::RelativePosition> relativePosition(int position) const;
    int surfacePosition(const ycrdt::RelativePosition &position) const;
    // The caret, kept with every undo step so that undo and redo put it back.
    void setCaret(int position) { m_caret = position; }
    bool undo();
    bool redo();

signals:
    // After every change of the content, local or remote (not after loadMarkdown).
    void changed();
    // An update made here (by the surface, undo or loading), to send to peers.
    void localUpdate(const QByteArray &update);
    // Undo or redo wants the caret at this surface position.
    void caretRestored(int position);

private:
    struct Row {
        ycrdt::Branch *element = nullptr; // null: the empty block shown while the fragment is empty
        Block block; // as stored (runs included)
        QString body; // the block's markdown body, valid unless dirty
        bool dirty = true;
        QString chunk; // the block's whole markdown, for `placement`
        BlockPlacement placement {};
        bool chunkValid = false;
        // Where the row's piece of the last export (the separator before it and its chunk) is.
        qsizetype pieceStart = -1; // -1: not in the last export yet
        qsizetype pieceLength = 0;
        int separator = -1; // line breaks before the chunk
        int length() const;
    };

    void onSurfaceChange(int position, int removed, int added);
    void onSharedChange(const std::vector<ycrdt::Event *> &events);
    void syncRowFromSurface(size_t row, const Block &surface);
    ycrdt::Branch *insertElement(size_t beforeRow, const Block &block);
    void convertTypedLinks(const std::vector<size_t> &rows);
    void unlinkTypedText(int position, int added);

    std::vector<ycrdt::Branch *> knownElements() const;
    void rebuildRows();
    void eraseRows(size_t from, size_t count);
    void renderRow(size_t row, bool restyle);
    void insertSurfaceBlocks(size_t at, size_t count);
    void removeSurfaceBlocks(size_t from, size_t count);
    int surfacePositionOfRow(size_t row) const;
    void rememberCaret(void *meta);

    QPointer<QTextDocument> m_surface;
    std::unique_ptr<ycrdt::Doc> m_ownDoc;
    ycrdt::Doc *m_doc = nullptr;
    ycrdt::Branch *m_fragment = nullptr;
    std::unique_ptr<ycrdt::UndoManager> m_undo;
    std::vector<Row> m_rows;
    QList<LinkTarget> m_docs;
    EditorPalette m_palette;
    qreal m_baseSize = 11;
    int m_caret = 0;
    int m_updateSubscription = 0;
    int m_observer = 0;
    bool m_applying = false; // the surface is being changed from the shared document
    bool m_converting = false;
    bool m_loading = false;
    QString m_markdown;
    bool m_markdownValid = false;
    bool m_piecesValid = false; // every row's piece is where it says in m_markdown
    mutable QList<Heading> m_headings;
    mutable bool m_headingsValid = false;
    QString m_unknownText; // the text of elements the schema does not know, for export
    bool m_unknownValid = false;
};

} // namespace tw::docs
