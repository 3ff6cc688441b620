/*
 * Serializes the block list back to markdown in two stages. First each block's body is written on
 * its own, by writeInlines for runs or writeVerbatim for verbatim blocks. Then joinBlocks places
 * the bodies, adding list markers, numbers, quote prefixes, indentation and separators. Inline
 * writing opens and closes markup per run in the fixed MarkKind order and escapes text so the
 * reader sees the same characters again. BlockPlacer carries state from block to block: the
 * content column of each open list level and the last number at each depth. Blocks must therefore
 * be placed from first to last, with a fresh placer for each document.
 */
#include "docs/editor/MarkdownWriter.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace tw::docs {
namespace {

// The order marks open in, outermost first: a link holds other marks; code holds none.
enum MarkKind { LinkMark, HighlightMark, UnderlineMark, StrikeMark, BoldMark, ItalicMark, CodeMark };

// Whether m carries the given MarkKind; link and highlight count as present when their strings are
// non-empty.
bool has(const Marks &m, int kind)
{
    switch (kind) {
    case LinkMark:
        return !m.link.isEmpty();
    case HighlightMark:
        return !m.highlight.isEmpty();
    case UnderlineMark:
        return m.underline;
    case StrikeMark:
        return m.strike;
    case BoldMark:
        return m.bold;
    case ItalicMark:
        return m.italic;
    case CodeMark:
        return m.code;
    }
    return false;
}

// True only if both mark sets have the kind and, for link and highlight, the same value, so a run
// that links elsewhere or uses another colour closes the mark and opens it again.
bool sameMark(const Marks &a, const Marks &b, int kind)
{
    if (!has(a, kind) || !has(b, kind))
        return false;
    if (kind == LinkMark)
        return a.link == b.link;
    if (kind == HighlightMark)
        return a.highlight == b.highlight;
    return true;
}

// Wraps the URL in angle brackets so spaces and parentheses need no escaping. Backslashes and
// angle brackets inside are escaped, and newlines, which cannot appear there, become spaces.
// Example: 'a b>c' gives <a b\>c>.
QString linkDestination(const QString &href)
{
    QString out = href;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('>'), QLatin1String("\\>"));
    out.replace(QLatin1Char('<'), QLatin1String("\\<"));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QLatin1Char('<') + out + QLatin1Char('>');
}

// CodeMark has no case here: code is written whole by codeSpan and never opened as a mark.
QString opening(const Marks &m, int kind)
{
    switch (kind) {
    case LinkMark:
        return QStringLiteral("[");
    case HighlightMark:
        return QStringLiteral("<mark data-color=\"%1\">").arg(m.highlight);
    case UnderlineMark:
        return QStringLiteral("<u>");
    case StrikeMark:
        return QStringLiteral("~~");
    case BoldMark:
        return QStringLiteral("**");
    case ItalicMark:
        return QStringLiteral("*");
    }
    return {};
}

// A link's destination comes after its text, so it is emitted at the close, from the marks shared
// by the runs inside the link.
QString closing(const Marks &m, int kind)
{
    switch (kind) {
    case LinkMark:
        return QStringLiteral("](") + linkDestination(m.link) + QLatin1Char(')');
    case HighlightMark:
        return QStringLiteral("</mark>");
    case UnderlineMark:
        return QStringLiteral("</u>");
    case StrikeMark:
        return QStringLiteral("~~");
    case BoldMark:
        return QStringLiteral("**");
    case ItalicMark:
        return QStringLiteral("*");
    }
    return {};
}

// Escapes text so that it reads back as the same characters, with as few backslashes as keep it
// readable in other editors: inline syntax characters always, block markers only where a line
// starts. Spaces and tabs at the edges of lines, which the reader strips, become character
// references.
QString escapeText(const QString &text, bool atLineStart, bool atBlockEnd)
{
    static const QString always = QStringLiteral("\\`*_[]<#~|");
    // Quote, bullet and setext-underline characters only have meaning at the start of a line, so
    // they are escaped only there.
    static const QString lineStarters = QStringLiteral(">-+=");
    QString out;
    out.reserve(text.size() + 8);
    bool lineStart = atLineStart;
    int leadingDigits = atLineStart ? 0 : -1; // digits since the line start; -1 once anything else came
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n')) {
            // A break is written as a backslash break so that a blank-looking line never ends the block.
            out += QLatin1String("\\\n");
            lineStart = true;
            leadingDigits = 0;
            continue;
        }
        // Whether c ends its line; at the end of the text this depends on whether more runs follow
        // in the block.
        const bool lineEnd = i + 1 == text.size() ? atBlockEnd : text.at(i + 1) == QLatin1Char('\n');
        if ((c == QLatin1Char(' ') || c == QLatin1Char('\t')) && (lineStart || lineEnd)) {
            out += c == QLatin1Char(' ') ? QLatin1String("&#32;") : QLatin1String("&#9;");
            continue;
        }
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        bool escape = always.contains(c);
        if (lineStart && lineStarters.contains(c))
            escape = true;
        // '!' before '[' would start an image. At the end of a run that is not the last, the next
        // run may begin with '[', so the '!' is escaped there too.
        if (c == QLatin1Char('!') && (next == QLatin1Char('[') || (next.isNull() && !atBlockEnd)))
            escape = true;
        // '&' before a letter, digit or '#' could be read as a character reference such as
        // '&amp;'.
        if (c == QLatin1Char('&') && (next.isLetterOrNumber() || next == QLatin1Char('#')))
            escape = true;
        // Digits at line start followed by '.' or ')' would form an ordered-list marker. Example:
        // '12. x' is written as '12\. x'.
        if ((c == QLatin1Char('.') || c == QLatin1Char(')')) && leadingDigits > 0)
            escape = true;
        // The count continues only while every character since the line start is a digit.
        leadingDigits = c.isDigit() && leadingDigits >= 0 ? leadingDigits + 1 : -1;
        lineStart = false;
        if (escape)
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// The fence is one backtick longer than the longest backtick run inside, so no run can close it.
// Example: 'a``b' gives '```a``b```'; '`x' starts with a backtick, so it is padded to '`` `x ``'.
// Padding is also added when the body starts and ends with a space, because one space is stripped
// from each side on reading. Newlines become spaces, since line endings in a code span read back
// as spaces.
QString codeSpan(const QString &code)
{
    int longest = 0;
    int current = 0;
    for (QChar c : code) {
        current = c == QLatin1Char('`') ? current + 1 : 0;
        longest = std::max(longest, current);
    }
    const QString fence(longest + 1, QLatin1Char('`'));
    QString body = code;
    body.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const bool pad = body.startsWith(QLatin1Char('`')) || body.endsWith(QLatin1Char('`'))
        || (body.startsWith(QLatin1Char(' ')) && body.endsWith(QLatin1Char(' '))
            && !body.trimmed().isEmpty());
    if (pad)
        body = QLatin1Char(' ') + body + QLatin1Char(' ');
    return fence + body + fence;
}

// Emphasis marks of `a` that `b` lacks.
Marks emphasisOnlyIn(const Marks &a, const Marks &b)
{
    Marks m;
    m.bold = a.bold && !b.bold;
    m.italic = a.italic && !b.italic;
    m.strike = a.strike && !b.strike;
    return m;
}

Marks without(Marks m, const Marks &emphasis)
{
    m.bold = m.bold && !emphasis.bold;
    m.italic = m.italic && !emphasis.italic;
    m.strike = m.strike && !emphasis.strike;
    return m;
}

// Moves spaces where emphasis opens or closes outside it: "** a**" does not read as bold.
QList<Run> withSpacesOutsideEmphasis(const QList<Run> &runs)
{
    QList<Run> out;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const Run &run = runs.at(i);
        // Code runs are left whole, since spaces inside a code span are literal.
        if (run.marks.code) {
            out.append(run);
            continue;
        }
        const Marks none;
        // opens and closes hold the bold, italic and strike marks that start at this run or end
        // after it, compared with the neighbouring runs. Example: runs 'a' (plain) and ' b'
        // (bold): bold opens at ' b', so its leading space is split off as a plain run, giving
        // 'a', ' ', 'b' (bold) before normalizedRuns.
        const Marks opens = emphasisOnlyIn(run.marks, i > 0 ? runs.at(i - 1).marks : none);
        const Marks closes = emphasisOnlyIn(run.marks, i + 1 < runs.size() ? runs.at(i + 1).marks : none);
        const QString &t = run.text;
        qsizetype a = 0;
        if (opens.bold || opens.italic || opens.strike) {
            while (a < t.size() && t.at(a).isSpace())
                ++a;
        }
        qsizetype b = t.size();
        if (closes.bold || closes.italic || closes.strike) {
            while (b > a && t.at(b - 1).isSpace())
                --b;
        }
        // A split-off space keeps the run's other marks, such as link, underline and highlight,
        // and loses only the emphasis that opens or closes at that edge.
        if (a > 0)
            out.append({ t.left(a), without(run.marks, opens) });
        if (b > a)
            out.append({ t.mid(a, b - a), run.marks });
        if (b < t.size())
            out.append({ t.mid(b), without(run.marks, closes) });
    }
    return normalizedRuns(out);
}

// Gives the first line firstPrefix and the others restPrefix. Empty lines get the prefix with its
// trailing spaces removed, so no line ends in whitespace. Example: 'a', blank, 'b' under '> '
// gives '> a', '>', '> b'. An empty text yields only firstPrefix.
QString indentLines(const QString &text, const QString &firstPrefix, const QString &restPrefix)
{
    if (!text.contains(QLatin1Char('\n')))
        return text.isEmpty() ? firstPrefix : firstPrefix + text;
    const QStringList lines = text.split(QLatin1Char('\n'));
    QString out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += QLatin1Char('\n');
        const QString &prefix = i == 0 ? firstPrefix : restPrefix;
        if (lines.at(i).isEmpty()) {
            qsizetype end = prefix.size();
            while (end > 0 && prefix.at(end - 1) == QLatin1Char(' '))
                --end;
            out += prefix.left(end);
        } else {
            out += prefix + lines.at(i);
        }
    }
    return out;
}

} // namespace

// Runs are normalized and their spaces are moved first. For each run, the open marks it shares are
// kept from the outermost inward; from the first one it does not share, every mark inside it is
// closed, innermost first, and the run's missing marks are then opened in MarkKind order. Example:
// bold 'a', bold+italic 'b', italic 'c' gives '**a*b***c*', because the italic nested in the bold
// must close with it.
QString writeInlines(const QList<Run> &input)
{
    const QList<Run> runs = withSpacesOutsideEmphasis(normalizedRuns(input));
    QString out;
    QList<int> open; // kinds currently open, outermost first
    Marks current;
    bool lineStart = true;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const Run &run = runs.at(r);
        // Close from the innermost mark down to the first one this run does not continue.
        qsizetype keep = 0;
        while (keep < open.size() && sameMark(current, run.marks, open.at(keep)))
            ++keep;
        for (qsizetype k = open.size() - 1; k >= keep; --k)
            out += closing(current, open.at(k));
        open.resize(keep);
        // CodeMark is left out of this loop, because code runs are written whole by codeSpan. Once
        // a mark is opened, the text after it is no longer at the start of a line.
        for (int kind = 0; kind < CodeMark; ++kind) {
            if (has(run.marks, kind) && !open.contains(kind)) {
                out += opening(run.marks, kind);
                open.append(kind);
                lineStart = false;
            }
        }
        current = run.marks;
        const bool last = r + 1 == runs.size();
        // A wiki link is written as [[title]]; brackets are removed from the title so it cannot
        // end early, and newlines become spaces.
        if (run.marks.wikilink) {
            QString title = run.text;
            title.remove(QLatin1Char('['))
                .remove(QLatin1Char(']'))
                .replace(QLatin1Char('\n'), QLatin1Char(' '));
            out += QLatin1String("[[") + title + QLatin1String("]]");
        } else if (run.marks.code) {
            out += codeSpan(run.text);
        } else {
            out += escapeText(run.text, lineStart, last);
        }
        // The next run starts a line only if this run ended with a break.
        lineStart = run.text.endsWith(QLatin1Char('\n'));
    }
    // Marks still open after the last run are closed, innermost first.
    for (qsizetype k = open.size() - 1; k >= 0; --k)
        out += closing(current, open.at(k));
    return out;
}

// Code blocks get a fence of at least three backticks and always one more than the longest
// backtick run inside; for example, code containing '````' gets a five-backtick fence. The
// language loses its backticks, which a backtick fence's info string may not contain, and its
// newlines become spaces. Other verbatim blocks are written as their text.
QString writeVerbatim(const Block &block)
{
    const QString text = block.text();
    if (block.type == BlockType::Code) {
        int longest = 0;
        int current = 0;
        for (QChar c : text) {
            current = c == QLatin1Char('`') ? current + 1 : 0;
            longest = std::max(longest, current);
        }
        const QString fence(std::max(3, longest + 1), QLatin1Char('`'));
        QString language = block.language;
        language.remove(QLatin1Char('`')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return fence + language + QLatin1Char('\n') + (text.isEmpty() ? QString() : text + QLatin1Char('\n'))
            + fence;
    }
    return text;
}

// Keeps only the list columns of depths below this block, so its indent is the content column of
// the item it sits under. Example: a Bullet at depth 0 gets indent 0 and records column 2; a
// Numbered at depth 1 then gets indent 2 and number 1 and records column 5; the next Numbered at
// depth 1 gets number 2; a paragraph at depth 0 drops both columns and resets depth 0's number to
// 0.
BlockPlacement BlockPlacer::place(const Block &block)
{
    const int depth = std::max(0, block.depth);
    m_columns.resize(std::min<qsizetype>(m_columns.size(), depth));
    // A deeper block with no item to hang under writes at the deepest column known.
    BlockPlacement p;
    p.indent = m_columns.isEmpty() ? 0 : m_columns.last();
    m_numbers.resize(depth + 1);
    if (block.type == BlockType::Numbered)
        p.number = m_numbers[depth] + 1;
    // Numbering restarts after anything else at the same depth; deeper lists end here.
    m_numbers[depth] = p.number;
    if (block.isList())
        m_columns.append(p.indent + int(listMarker(block, p.number).size()));
    return p;
}

// Each marker ends in a space; its length sets the content column that nested blocks indent to.
QString listMarker(const Block &block, int number)
{
    if (block.type == BlockType::Bullet)
        return QStringLiteral("- ");
    if (block.type == BlockType::Check)
        return block.checked ? QStringLiteral("- [x] ") : QStringLiteral("- [ ] ");
    if (block.type == BlockType::Numbered)
        return QString::number(number) + QLatin1String(". ");
    return {};
}

// Builds the block's text at the placement's indent. Headings get 1 to 6 '#' signs and stay on one
// line. Quotes prefix every line with '> '. List items put the marker on the first line and align
// later lines to the content column. Verbatim and paragraph text is only indented.
QString writePlaced(const Block &block, const QString &body, const BlockPlacement &placement)
{
    const int indent = placement.indent;
    const QString pad(indent, QLatin1Char(' '));
    QString text;
    if (block.type == BlockType::Heading) {
        const int level = std::clamp(block.level, 1, 6);
        text
            = pad + QString(level, QLatin1Char('#')) + (body.isEmpty() ? QString() : QLatin1Char(' ') + body);
        // Written breaks, as backslash-newline, become spaces so the heading stays on one line.
        text.replace(QLatin1String("\\\n"), QLatin1String(" "));
    } else if (block.type == BlockType::Divider) {
        text = pad + QStringLiteral("***");
    } else if (block.type == BlockType::Quote) {
        text = body.isEmpty() ? pad + QStringLiteral(">")
                              : indentLines(body, pad + QStringLiteral("> "), pad + QStringLiteral("> "));
    } else if (block.isList()) {
        const QString marker = listMarker(block, placement.number);
        // An empty item is the bare marker without its trailing space, for example '- [ ]'.
        text = body.isEmpty()
            ? pad + marker.trimmed()
            : indentLines(body, pad + marker, QString(indent + marker.size(), QLatin1Char(' ')));
    } else if (block.isVerbatim()) {
        text = indentLines(body, pad, pad);
    } else {
        // An empty paragraph is a blank line in markdown; a character reference keeps it.
        text = indentLines(body.isEmpty() ? QStringLiteral("&#32;") : body, pad, pad);
    }
    return text;
}

// Any two list blocks in a row count as tight, whatever their type or depth; every other pair is
// separated by a blank line.
bool isTight(const Block &previous, const Block &block)
{
    return block.isList() && previous.isList();
}

// bodies needs one entry per block, in the same order. The result ends with one newline unless
// there are no blocks, in which case it is empty.
QString joinBlocks(const QList<Block> &blocks, const QStringList &bodies)
{
    QString out;
    BlockPlacer placer;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const Block &block = blocks.at(i);
        const BlockPlacement placement = placer.place(block);
        if (i > 0)
            out += isTight(blocks.at(i - 1), block) ? QStringLiteral("\n") : QStringLiteral("\n\n");
        out += writePlaced(block, bodies.at(i), placement);
    }
    if (!out.isEmpty())
        out += QLatin1Char('\n');
    return out;
}

// Writes every body first, then joins them, so it follows the same path as callers that keep
// bodies per block.
QString writeMarkdown(const QList<Block> &blocks)
{
    QStringList bodies;
    bodies.reserve(blocks.size());
    for (const Block &block : blocks)
        bodies.append(block.isVerbatim() ? writeVerbatim(block) : writeInlines(block.runs));
    return joinBlocks(blocks, bodies);
}

} // namespace tw::docs
