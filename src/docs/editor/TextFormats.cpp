/*
 * Maps Blocks and Marks to QTextDocument formats and reads them back. charFormat and blockFormat
 * store each mark and block attribute as a user property, then derive font, size, weight, colour,
 * margins and background from those values and the palette. marksOf, blockShapeOf and
 * readSurfaceBlock read only the user properties, so the derived look never feeds back into the
 * model. Highlight colours come from one table by name, in a light and a dark pair.
 */
#include "docs/editor/TextFormats.h"

#include <QFont>
#include <QHash>
#include <QTextBlock>

namespace tw::docs {
namespace {

// Text and background colours of one highlight name for the light and dark themes.
struct HighlightColours {
    const char *lightText, *lightBackground, *darkText, *darkBackground;
};

const QHash<QString, HighlightColours> &highlightTable()
{
    static const QHash<QString, HighlightColours> table {
        { QStringLiteral("gray"), { "#64748B", "#F1F5F9", "#94A3B8", "#1e293b" } },
        { QStringLiteral("brown"), { "#92400e", "#fef3c7", "#fbbf24", "#292118" } },
        { QStringLiteral("red"), { "#b91c1c", "#fee2e2", "#f87171", "#2d1515" } },
        { QStringLiteral("orange"), { "#c2410c", "#ffedd5", "#fb923c", "#2a1a0e" } },
        { QStringLiteral("yellow"), { "#a16207", "#fef9c3", "#facc15", "#27230a" } },
        { QStringLiteral("green"), { "#15803d", "#dcfce7", "#34D399", "#0d2a1e" } },
        { QStringLiteral("blue"), { "#1d4ed8", "#dbeafe", "#60a5fa", "#0f1f3d" } },
        { QStringLiteral("purple"), { "#7e22ce", "#f3e8ff", "#c084fc", "#200d33" } },
        { QStringLiteral("pink"), { "#be185d", "#fce7f3", "#f472b6", "#2d0d20" } },
    };
    return table;
}

} // namespace

QStringList highlightNames()
{
    // The table's names in a fixed order, since QHash iteration order is not defined.
    return { QStringLiteral("gray"), QStringLiteral("brown"), QStringLiteral("red"), QStringLiteral("orange"),
        QStringLiteral("yellow"), QStringLiteral("green"), QStringLiteral("blue"), QStringLiteral("purple"),
        QStringLiteral("pink") };
}

QColor EditorPalette::text() const
{
    return dark ? QColor(0xFA, 0xF8, 0xF4) : QColor(0x33, 0x41, 0x55);
}

QColor EditorPalette::link() const
{
    return dark ? QColor(0x34, 0xD3, 0x99) : QColor(0x05, 0x96, 0x69);
}

QColor EditorPalette::codeBackground() const
{
    return dark ? QColor(0x26, 0x32, 0x45) : QColor(0xF0, 0xEB, 0xE3);
}

QColor EditorPalette::quoteText() const
{
    return dark ? QColor(0x94, 0xA3, 0xB8) : QColor(0x64, 0x74, 0x8B);
}

QColor EditorPalette::highlightText(const QString &name) const
{
    const auto it = highlightTable().constFind(name);
    // An unknown name falls back to the ordinary text colour; its background is transparent.
    if (it == highlightTable().constEnd())
        return text();
    return QColor(QLatin1String(dark ? it->darkText : it->lightText));
}

QColor EditorPalette::highlightBackground(const QString &name) const
{
    const auto it = highlightTable().constFind(name);
    if (it == highlightTable().constEnd())
        return Qt::transparent;
    return QColor(QLatin1String(dark ? it->darkBackground : it->lightBackground));
}

QTextCharFormat charFormat(
    const Marks &marks, const Block &block, const EditorPalette &palette, qreal baseSize)
{
    QTextCharFormat f;
    if (marks.bold)
        f.setProperty(FormatProperty::Bold, true);
    if (marks.italic)
        f.setProperty(FormatProperty::Italic, true);
    if (marks.underline)
        f.setProperty(FormatProperty::Underline, true);
    if (marks.strike)
        f.setProperty(FormatProperty::Strike, true);
    if (marks.code)
        f.setProperty(FormatProperty::Code, true);
    if (!marks.link.isEmpty())
        f.setProperty(FormatProperty::Link, marks.link);
    if (!marks.highlight.isEmpty())
        f.setProperty(FormatProperty::Highlight, marks.highlight);
    if (marks.wikilink) {
        f.setProperty(FormatProperty::Wiki, true);
        f.setProperty(FormatProperty::WikiPath, marks.wikiPath);
    }

    qreal size = baseSize;
    bool heavy = marks.bold;
    if (block.type == BlockType::Heading) {
        // Indexed by the level clamped to 1..6, so index 0 is unused. With base 12, level 2 gives
        // 22.5 and level 9 is read as 6, giving 12; every heading is DemiBold.
        static const qreal scale[] = { 1.0, 1.875, 1.5, 1.25, 1.125, 1.0, 1.0 };
        size = baseSize * scale[std::clamp(block.level, 1, 6)];
        heavy = true;
    }
    f.setFontPointSize(size);
    f.setFontWeight(heavy ? QFont::DemiBold : QFont::Normal);
    f.setFontItalic(marks.italic);
    // Links are underlined even without the underline mark.
    f.setFontUnderline(marks.underline || !marks.link.isEmpty());
    f.setFontStrikeOut(marks.strike);
    if (marks.code || block.isVerbatim())
        f.setFontFixedPitch(true),
            f.setFontFamilies({ QStringLiteral("Geist Mono"), QStringLiteral("monospace") });
    // Colour order: a highlight beats a link, which beats the quote or plain text colour. The code
    // background applies only when there is no highlight.
    QColor colour = block.type == BlockType::Quote ? palette.quoteText() : palette.text();
    if (!marks.link.isEmpty() || marks.wikilink)
        colour = palette.link();
    if (!marks.highlight.isEmpty()) {
        colour = palette.highlightText(marks.highlight);
        f.setBackground(palette.highlightBackground(marks.highlight));
    } else if (marks.code) {
        f.setBackground(palette.codeBackground());
    }
    // A wikilink is an anchor with a dotted underline and no href; only a URL link sets one.
    if (marks.wikilink) {
        f.setUnderlineStyle(QTextCharFormat::DotLine);
        f.setAnchor(true);
    }
    if (!marks.link.isEmpty()) {
        f.setAnchor(true);
        f.setAnchorHref(marks.link);
    }
    f.setForeground(colour);
    return f;
}

Marks marksOf(const QTextCharFormat &f)
{
    Marks m;
    m.bold = f.boolProperty(FormatProperty::Bold);
    m.italic = f.boolProperty(FormatProperty::Italic);
    m.underline = f.boolProperty(FormatProperty::Underline);
    m.strike = f.boolProperty(FormatProperty::Strike);
    m.code = f.boolProperty(FormatProperty::Code);
    m.link = f.stringProperty(FormatProperty::Link);
    m.highlight = f.stringProperty(FormatProperty::Highlight);
    m.wikilink = f.boolProperty(FormatProperty::Wiki);
    // The path is read only when the flag is set, so a stray path property is ignored.
    m.wikiPath = m.wikilink ? f.stringProperty(FormatProperty::WikiPath) : QString();
    return m;
}

QTextBlockFormat blockFormat(const Block &block, const EditorPalette &palette)
{
    QTextBlockFormat f;
    f.setProperty(FormatProperty::BlockKind, block.type);
    // Level, depth, checked and language are stored only when non-default; blockShapeOf reads
    // missing ones as 0, false or empty, so a round trip gives the same values.
    if (block.level)
        f.setProperty(FormatProperty::Level, block.level);
    if (block.depth)
        f.setProperty(FormatProperty::Depth, block.depth);
    if (block.checked)
        f.setProperty(FormatProperty::Checked, true);
    if (!block.language.isEmpty())
        f.setProperty(FormatProperty::Language, block.language);

    // 24 per depth level, plus 24 for list blocks and 16 for quotes: a list item at depth 2 gets
    // 72.
    const qreal step = 24;
    qreal left = block.depth * step;
    if (block.isList())
        left += step;
    if (block.type == BlockType::Quote)
        left += 16;
    f.setLeftMargin(left);
    f.setTopMargin(block.type == BlockType::Heading ? 12 : 3);
    f.setBottomMargin(3);
    if (block.type == BlockType::Code || block.type == BlockType::Table)
        f.setBackground(palette.codeBackground());
    // A divider shows a full-width rule after its block.
    if (block.type == BlockType::Divider)
        f.setProperty(
            QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 100));
    if (block.type == BlockType::Heading)
        f.setHeadingLevel(std::clamp(block.level, 1, 6));
    return f;
}

Block blockShapeOf(const QTextBlockFormat &f)
{
    Block b;
    const QString kind = f.stringProperty(FormatProperty::BlockKind);
    // A block without the kind property, such as one the editor has not formatted yet, reads as a
    // paragraph.
    b.type = kind.isEmpty() ? BlockType::Paragraph : kind;
    b.level = f.intProperty(FormatProperty::Level);
    b.depth = f.intProperty(FormatProperty::Depth);
    b.checked = f.boolProperty(FormatProperty::Checked);
    b.language = f.stringProperty(FormatProperty::Language);
    return b;
}

Block readSurfaceBlock(const QTextBlock &block)
{
    Block b = blockShapeOf(block.blockFormat());
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        QString text = fragment.text();
        // Line separators in the surface become '\n' in the runs.
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        b.runs.append({ text, marksOf(fragment.charFormat()) });
    }
    b.runs = normalizedRuns(b.runs);
    return b;
}

// Runs are not compared.
bool sameShape(const Block &a, const Block &b)
{
    return a.type == b.type && a.level == b.level && a.depth == b.depth && a.checked == b.checked
        && a.language == b.language;
}

} // namespace tw::docs
