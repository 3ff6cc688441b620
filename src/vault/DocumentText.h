#pragma once

#include "vault/FrontMatter.h"

#include <QString>
#include <QStringList>

namespace tw::vault {

// What the documents library and the index show of a markdown document: its body, title,
// preview and tags, computed from the text alone.

// The text after the header block (the line break after the closing "---" removed too);
// the whole text when it has no header.
QString documentBody(const QString &text);

// The header's `title` when not blank; else the first level-1 heading of the body ("# "
// and text); else the file name without ".md" with every "-" turned into a space.
// `fileName` may be a bare name or a path.
QString documentTitle(const FrontMatter &header, const QString &body, const QString &fileName);

// A plain-text excerpt of a body: no header block, no heading lines, no emphasis marks or
// backquotes, lines trimmed and joined by single spaces, at most 180 characters.
QString documentPreview(const QString &body);
inline constexpr qsizetype kPreviewLength = 180;

// The header's `tags`: brackets removed, split at commas, trimmed, empty items dropped.
QStringList documentTags(const FrontMatter &header);

} // namespace tw::vault
