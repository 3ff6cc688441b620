#pragma once

#include "docs/editor/BlockModel.h"

namespace tw::docs {

// Blocks into markdown that readMarkdown reads back as the same blocks. Underline and highlights,
// which markdown has no syntax for, are written as <u> and <mark data-color> tags; wiki links as
// [[Title]] (their path is found again from the title).
QString writeMarkdown(const QList<Block> &blocks);

// The parts of one block, for callers that keep each block's text between changes and join them
// (the editor exports on every keystroke, rewriting only the block that changed).
QString writeInlines(const QList<Run> &runs);
QString writeVerbatim(const Block &block);

// Joins blocks given their written bodies (writeInlines or writeVerbatim of each) into a document.
QString joinBlocks(const QList<Block> &blocks, const QStringList &bodies);

} // namespace tw::docs
