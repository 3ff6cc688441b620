#pragma once

#include "docs/editor/EditorDocument.h"
#include "docs/editor/SlashCommands.h"
#include "docs/editor/SuggestionListModel.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickTextDocument>
#include <QTextCursor>
#include <QVariantList>

#include <functional>
#include <memory>

namespace tw::docs {

// The editing rules of the block editor, for the QML surface and for tests alike: keys (Enter,
// Backspace, Tab, marks, undo), markdown shortcuts at a block start, the "/" command menu and the
// "[" link picker, links, clipboard as markdown, and the outline. It edits the text surface through
// QTextCursors; the EditorDocument turns those edits into shared-document operations.
class EditorController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        QQuickTextDocument *textDocument READ textDocument WRITE setTextDocument NOTIFY textDocumentChanged)
    Q_PROPERTY(int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY cursorPositionChanged)
    Q_PROPERTY(int selectionStart READ selectionStart WRITE setSelectionStart NOTIFY selectionChanged)
    Q_PROPERTY(int selectionEnd READ selectionEnd WRITE setSelectionEnd NOTIFY selectionChanged)
    Q_PROPERTY(QString markdown READ markdown NOTIFY markdownChanged)
    Q_PROPERTY(QVariantList headings READ headingList NOTIFY headingsChanged)
    Q_PROPERTY(QVariantList docs READ docs WRITE setDocs NOTIFY docsChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(qreal fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(bool empty READ isEmptyText NOTIFY markdownChanged)
    Q_PROPERTY(QString menuKind READ menuKind NOTIFY menuChanged)
    Q_PROPERTY(tw::docs::SuggestionListModel *menuItems READ menuItems CONSTANT)
    Q_PROPERTY(int menuIndex READ menuIndex WRITE setMenuIndex NOTIFY menuChanged)
    Q_PROPERTY(int menuPosition READ menuPosition NOTIFY menuChanged)

public:
    explicit EditorController(QObject *parent = nullptr);
    ~EditorController() override;

    // For C++ callers and tests: bind a plain QTextDocument (and optionally a shared document).
    void attach(QTextDocument *surface, ycrdt::Doc *shared = nullptr);
    EditorDocument *document() const { return m_document.get(); }

    QQuickTextDocument *textDocument() const { return m_quickDocument; }
    void setTextDocument(QQuickTextDocument *document);
    int cursorPosition() const { return m_cursor; }
    void setCursorPosition(int position);
    int selectionStart() const { return m_selectionStart; }
    void setSelectionStart(int position);
    int selectionEnd() const { return m_selectionEnd; }
    void setSelectionEnd(int position);
    QString markdown();
    QVariantList headingList() const;
    // The documents a [[link]] can name, for QML as {title, filePath} maps; C++ hands them typed.
    QVariantList docs() const;
    void setDocs(const QVariantList &docs);
    void setLinkTargets(const QList<LinkTarget> &targets);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    qreal fontSize() const { return m_fontSize; }
    void setFontSize(qreal size);
    bool isEmptyText() const;
    QString menuKind() const { return m_menuKind; }
    SuggestionListModel *menuItems() { return &m_menu; }
    // The rows the open menu shows (none while it is closed).
    QList<Suggestion> suggestions() const;
    int menuIndex() const { return m_menuIndex; }
    void setMenuIndex(int index);
    int menuPosition() const { return m_menuStart; }

    // Loads markdown as the content (without a change notification), or seeds a shared document
    // only while it is empty.
    Q_INVOKABLE void load(const QString &markdown);
    Q_INVOKABLE bool seed(const QString &markdown);

    // A key press before the surface sees it; true when the rules handled it (the surface must not).
    Q_INVOKABLE bool handleKey(int key, int modifiers, const QString &text);
    // Text typed into the surface at the caret, as the surface would insert it (for tests and for
    // input that does not come through the text item).
    Q_INVOKABLE void type(const QString &text);

    Q_INVOKABLE void setBlockType(const QString &type, int level = 0);
    Q_INVOKABLE void toggleMark(const QString &mark);
    Q_INVOKABLE void setLink(const QString &href);
    Q_INVOKABLE QString linkAtCursor() const;
    Q_INVOKABLE void setHighlight(const QString &colour);
    Q_INVOKABLE bool undo();
    Q_INVOKABLE bool redo();
    Q_INVOKABLE void chooseMenuItem(int index);
    Q_INVOKABLE void closeMenu();
    Q_INVOKABLE void toggleChecked(int position);
    // A click on the surface: a wiki link there reports wikilinkClicked.
    Q_INVOKABLE bool activate(int position);
    // Where the heading (or any block) with `id` starts on the surface, for scrolling to it from
    // the outline; -1 when there is none.
    Q_INVOKABLE int blockPosition(const QString &id) const;

    // The selection as markdown and as plain text; paste of markdown as blocks, of plain text as text.
    Q_INVOKABLE QString selectedMarkdown() const;
    Q_INVOKABLE QString selectedText() const;
    Q_INVOKABLE void copy();
    Q_INVOKABLE void paste();
    Q_INVOKABLE void insertMarkdown(const QString &markdown);
    Q_INVOKABLE void insertPlainText(const QString &text);

signals:
    void textDocumentChanged();
    void cursorPositionChanged();
    void selectionChanged();
    void markdownChanged();
    void headingsChanged();
    void docsChanged();
    void darkChanged();
    void fontSizeChanged();
    void menuChanged();
    // The whole document as markdown after every change (not after load).
    void changed(const QString &markdown);
    // The rules moved the caret (or selected text); the surface should follow.
    void cursorRequested(int position, int anchor);
    void linkRequested(const QString &currentHref);
    void wikilinkClicked(const QString &filePath, const QString &title);

private:
    QTextCursor cursor() const;
    QTextBlock currentBlock() const;
    Block shapeOf(const QTextBlock &block) const;
    void applyShape(const QTextBlock &block, const Block &shape);
    // Gives every stretch of text in [start, end) the marks `change` makes of its own; nothing
    // changes when `change` refuses (returns false).
    void restyleRange(int start, int end, const std::function<bool(Marks &)> &change);
    void moveCaret(int position, int anchor = -1);
    bool enter();
    bool backspace();
    bool indent(int delta);
    bool markdownShortcut(const QString &typed);
    void afterChange();
    void refreshMenu();
    void openMenu(const QString &kind, int start);
    void runCommand(const QString &id);
    void insertLink(const QString &title, const QString &filePath);
    const QList<LinkTarget> &linkTargets() const { return m_linkTargets; }

    QPointer<QQuickTextDocument> m_quickDocument;
    std::unique_ptr<QTextDocument> m_ownSurface;
    std::unique_ptr<EditorDocument> m_document;
    int m_cursor = 0;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
    QList<LinkTarget> m_linkTargets; // read once when set, not on every link-picker keystroke
    bool m_dark = false;
    qreal m_fontSize = 11;
    QString m_menuKind; // "", "slash" or "link"
    int m_menuStart = -1; // position of the trigger character
    int m_menuIndex = 0;
    SuggestionListModel m_menu;
    QList<SlashCommand> m_slashItems;
    QList<LinkTarget> m_linkItems;
    QList<Heading> m_headings;
};

} // namespace tw::docs
