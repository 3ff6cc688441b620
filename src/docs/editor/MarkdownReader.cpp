/*
 * Parses markdown with cmark-gfm and flattens the resulting tree into the editor's block list.
 * readMarkdown builds a parser with the table, strikethrough and tasklist extensions and hands the
 * root to a Reader. The Reader walks block nodes recursively: block quotes and lists produce no
 * blocks of their own, but pass a quote flag and a nesting depth down to their leaves. Inline
 * nodes become runs of text whose Marks come from the enclosing emphasis, link and strikethrough
 * nodes, while inline underline and highlight tags switch marks on and off for the siblings that
 * follow. Tables are copied from the original source lines, which is why the Reader keeps the
 * input split into lines.
 */
#include "docs/editor/MarkdownReader.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <memory>

namespace tw::docs {
namespace {

// Returns the node's literal content, or an empty string when cmark reports no literal for it.
QString nodeText(cmark_node *node)
{
    const char *literal = cmark_node_get_literal(node);
    return literal ? QString::fromUtf8(literal) : QString();
}

// Extension node types such as table, strikethrough and tasklist have no enum value in the core
// switch, so they are recognised by this type name.
QString typeString(cmark_node *node)
{
    return QString::fromUtf8(cmark_node_get_type_string(node));
}

// Collects blocks in document order into blocks, which readMarkdown returns after one
// readContainer call on the root.
class Reader {
public:
    explicit Reader(const QString &source)
        : m_lines(source.split(QLatin1Char('\n')))
    {
    }

    QList<Block> blocks;

    // Walks the children of a container. `depth` is the list nesting; `quote` whether inside a
    // block quote (every leaf there becomes a quote block).
    void readContainer(cmark_node *parent, int depth, bool quote)
    {
        for (cmark_node *child = cmark_node_first_child(parent); child; child = cmark_node_next(child))
            readBlock(child, depth, quote);
    }

    // Appends blocks for one block node. Quotes and lists recurse and return without appending
    // here; every other type fills one Block whose runs are normalized before it is appended.
    // Inside a quote, any leaf except a divider becomes a Quote block, so heading levels and code
    // languages are dropped there.
    void readBlock(cmark_node *node, int depth, bool quote)
    {
        Block block;
        block.depth = depth;
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_BLOCK_QUOTE:
            readContainer(node, depth, true);
            return;
        case CMARK_NODE_LIST:
            readList(node, depth, quote);
            return;
        case CMARK_NODE_PARAGRAPH:
            block.type = quote ? BlockType::Quote : BlockType::Paragraph;
            block.runs = readInlines(node);
            break;
        case CMARK_NODE_HEADING:
            if (quote) {
                block.type = BlockType::Quote;
            } else {
                block.type = BlockType::Heading;
                block.level = cmark_node_get_heading_level(node);
            }
            block.runs = readInlines(node);
            break;
        case CMARK_NODE_CODE_BLOCK: {
            QString code = nodeText(node);
            // The literal ends with the newline before the closing fence; only that one is
            // removed, so blank lines the code itself ends with are kept.
            if (code.endsWith(QLatin1Char('\n')))
                code.chop(1);
            block.type = quote ? BlockType::Quote : BlockType::Code;
            if (!quote)
                block.language = QString::fromUtf8(cmark_node_get_fence_info(node)).trimmed();
            block.runs = { Run { code, {} } };
            break;
        }
        case CMARK_NODE_HTML_BLOCK: {
            QString html = nodeText(node);
            // Every trailing newline is removed here, not just one as for code blocks.
            while (html.endsWith(QLatin1Char('\n')))
                html.chop(1);
            block.type = quote ? BlockType::Quote : BlockType::Html;
            block.runs = { Run { html, {} } };
            break;
        }
        case CMARK_NODE_THEMATIC_BREAK:
            block.type = BlockType::Divider;
            break;
        default:
            if (typeString(node) == QLatin1String("table")) {
                block.type = quote ? BlockType::Quote : BlockType::Table;
                // The table is not split into cells: its source text, taken from the original
                // lines, becomes the single run.
                block.runs = { Run { sourceOf(node), {} } };
                break;
            }
            // Anything else (footnote definitions, custom blocks): its text, as a paragraph.
            block.type = BlockType::Paragraph;
            block.runs = readInlines(node);
            break;
        }
        block.runs = normalizedRuns(block.runs);
        blocks.append(block);
    }

    // Appends one head block per list item, typed by the list kind. A tasklist item is a Check
    // whatever the list's ordering, and inside a quote every item is a Quote. Example: '- a'
    // followed by an indented '- b' gives Bullet 'a' at depth 0; the nested list is a later child
    // of the item, so it is read at depth 1 and gives Bullet 'b' at depth 1.
    void readList(cmark_node *list, int depth, bool quote)
    {
        const bool ordered = cmark_node_get_list_type(list) == CMARK_ORDERED_LIST;
        for (cmark_node *item = cmark_node_first_child(list); item; item = cmark_node_next(item)) {
            const bool task = typeString(item) == QLatin1String("tasklist");
            QString type = ordered ? BlockType::Numbered : BlockType::Bullet;
            if (task)
                type = BlockType::Check;
            if (quote)
                type = BlockType::Quote;
            cmark_node *first = cmark_node_first_child(item);
            Block head;
            head.type = type;
            head.depth = depth;
            head.checked = task && cmark_gfm_extensions_get_tasklist_item_checked(item);
            cmark_node *rest = first;
            // The item's first paragraph is its text; what follows nests one level deeper.
            if (first && cmark_node_get_type(first) == CMARK_NODE_PARAGRAPH) {
                head.runs = normalizedRuns(readInlines(first));
                rest = cmark_node_next(first);
            }
            // The head is appended even when the item does not open with a paragraph, such as an
            // empty item or one starting with a code block, so the item keeps its marker; all its
            // children then go one level deeper.
            blocks.append(head);
            for (cmark_node *child = rest; child; child = cmark_node_next(child))
                readBlock(child, depth + 1, quote);
        }
    }

    QList<Run> readInlines(cmark_node *parent)
    {
        QList<Run> runs;
        Marks marks;
        readInlineChildren(parent, marks, runs);
        return runs;
    }

    void readInlineChildren(cmark_node *parent, Marks &marks, QList<Run> &runs)
    {
        for (cmark_node *n = cmark_node_first_child(parent); n; n = cmark_node_next(n))
            readInline(n, marks, runs);
    }

    // marks is the caller's live state and inner a copy for this node's children. Marks from
    // emphasis, links or strikethrough therefore end with their node, while inline HTML changes
    // marks itself and so reaches the siblings after the tag. Text and breaks take marks as they
    // stand; code spans add code to a copy.
    void readInline(cmark_node *node, Marks &marks, QList<Run> &runs)
    {
        Marks inner = marks;
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_TEXT:
            runs.append({ nodeText(node), marks });
            return;
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK:
            runs.append({ QStringLiteral("\n"), marks });
            return;
        case CMARK_NODE_CODE:
            inner.code = true;
            runs.append({ nodeText(node), inner });
            return;
        case CMARK_NODE_HTML_INLINE:
            readInlineHtml(nodeText(node), marks, runs);
            return;
        case CMARK_NODE_EMPH:
            inner.italic = true;
            break;
        case CMARK_NODE_STRONG:
            inner.bold = true;
            break;
        case CMARK_NODE_LINK:
            inner.link = QString::fromUtf8(cmark_node_get_url(node));
            // An empty destination becomes '#' so the link mark stays set, because an empty link
            // string counts as no link.
            if (inner.link.isEmpty())
                inner.link = QStringLiteral("#");
            break;
        case CMARK_NODE_IMAGE:
            // An image is kept as a link to its source around its description.
            inner.link = QString::fromUtf8(cmark_node_get_url(node));
            if (inner.link.isEmpty())
                inner.link = QStringLiteral("#");
            break;
        default:
            if (typeString(node) == QLatin1String("strikethrough"))
                inner.strike = true;
            break;
        }
        readInlineChildren(node, inner, runs);
    }

    // <u>…</u> and <mark data-color="…">…</mark> open and close marks for what follows; any other
    // inline HTML stays as its text.
    void readInlineHtml(const QString &html, Marks &marks, QList<Run> &runs)
    {
        // Matches an opening mark tag with an optional colour made of letters; the
        // case-insensitive option also accepts capitals, which are lowered below. A bare '<mark>'
        // gives yellow.
        static const QRegularExpression markOpen(QStringLiteral("^<mark(?: data-color=\"([a-z]+)\")?>$"),
            QRegularExpression::CaseInsensitiveOption);
        const QString tag = html.trimmed();
        if (tag.compare(QLatin1String("<u>"), Qt::CaseInsensitive) == 0) {
            marks.underline = true;
        } else if (tag.compare(QLatin1String("</u>"), Qt::CaseInsensitive) == 0) {
            marks.underline = false;
        } else if (const auto m = markOpen.match(tag); m.hasMatch()) {
            marks.highlight = m.captured(1).isEmpty() ? QStringLiteral("yellow") : m.captured(1).toLower();
        } else if (tag.compare(QLatin1String("</mark>"), Qt::CaseInsensitive) == 0) {
            marks.highlight.clear();
        } else {
            // Any other HTML, including tags spelled differently from the four above, is kept as a
            // literal run with the current marks.
            runs.append({ html, marks });
        }
    }

    // The source lines of a block (tables are kept exactly as written), without the container
    // indentation before the block's first column.
    QString sourceOf(cmark_node *node) const
    {
        const int first = cmark_node_get_start_line(node) - 1;
        const int last = cmark_node_get_end_line(node) - 1;
        const int column = std::max(0, cmark_node_get_start_column(node) - 1);
        QStringList out;
        for (int i = first; i <= last && i < m_lines.size(); ++i) {
            if (i < 0)
                continue;
            QString line = m_lines.at(i);
            // The source was split on '\n' only, so CRLF input leaves a '\r' to strip.
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            out.append(line.mid(std::min<int>(column, line.size())));
        }
        // Blank lines at the end of the node's line range are dropped.
        while (!out.isEmpty() && out.last().trimmed().isEmpty())
            out.removeLast();
        return out.join(QLatin1Char('\n'));
    }

private:
    QStringList m_lines;
};

// These deleters let unique_ptr free the parser and the document tree on every return path.
struct ParserDeleter {
    void operator()(cmark_parser *p) const { cmark_parser_free(p); }
};
struct NodeDeleter {
    void operator()(cmark_node *n) const { cmark_node_free(n); }
};

} // namespace

QList<Block> readMarkdown(const QString &markdown)
{
    cmark_gfm_core_extensions_ensure_registered();
    // The core extensions must be registered before they can be found by name. Any extension that
    // is not found is skipped, and its syntax then parses as plain CommonMark.
    std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(CMARK_OPT_UNSAFE));
    for (const char *name : { "table", "strikethrough", "tasklist" }) {
        if (cmark_syntax_extension *ext = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser.get(), ext);
    }
    // QString holds valid UTF-16, so the bytes handed over are valid UTF-8 whatever the file held.
    const QByteArray utf8 = markdown.toUtf8();
    cmark_parser_feed(parser.get(), utf8.constData(), size_t(utf8.size()));
    std::unique_ptr<cmark_node, NodeDeleter> root(cmark_parser_finish(parser.get()));
    // The Reader gets the original QString, not the UTF-8 bytes, so sourceOf slices lines out of
    // the same characters the caller passed.
    Reader reader(markdown);
    // If parsing yields no root, the result is an empty list.
    if (root)
        reader.readContainer(root.get(), 0, false);
    return reader.blocks;
}

} // namespace tw::docs
