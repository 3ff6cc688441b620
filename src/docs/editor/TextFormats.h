#pragma once

#include "docs/editor/BlockModel.h"

#include <QColor>
#include <QTextBlockFormat>
#include <QTextCharFormat>

class QTextBlock;

namespace tw::docs {

// How blocks and marks look in the text surface, and how to read them back. The meaning (type, marks)
// lives in user properties of the formats; fonts and colours are derived from it, so changing the
// look never changes what is stored.
namespace FormatProperty {
enum : int {
    Bold = QTextFormat::UserProperty + 1,
    Italic,
    Underline,
    Strike,
    Code,
    Link,
    Highlight,
    Wiki,
    WikiPath,
    BlockKind = QTextFormat::UserProperty + 20,
    Level,
    Depth,
    Checked,
    Language,
};
}

// Colours of the editor in one theme, from the palette the editor's look is defined by.
struct EditorPalette {
    bool dark = false;
    QColor text() const;
    QColor link() const;
    QColor codeBackground() const;
    QColor quoteText() const;
    QColor highlightText(const QString &name) const;
    QColor highlightBackground(const QString &name) const;
};

// The highlight colour names offered, in menu order.
QStringList highlightNames();

QTextCharFormat charFormat(
    const Marks &marks, const Block &block, const EditorPalette &palette, qreal baseSize);
Marks marksOf(const QTextCharFormat &format);
QTextBlockFormat blockFormat(const Block &block, const EditorPalette &palette);
// The block's type and attributes from a block of the surface (runs not read).
Block blockShapeOf(const QTextBlockFormat &format);
// The whole block (type, attributes and runs) as the surface holds it.
Block readSurfaceBlock(const QTextBlock &block);
// Whether two blocks have the same type and attributes (not text).
bool sameShape(const Block &a, const Block &b);

} // namespace tw::docs
