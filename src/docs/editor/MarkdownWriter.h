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

// Where a block goes in the document: its indentation and, for numbered items, its number. Placing
// the blocks in order is cheap; the editor rewrites only blocks whose body or placement changed.
struct BlockPlacement {
    int indent = 0;
    int number = 0;
    friend bool operator==(const BlockPlacement &, const BlockPlacement &) = default;
};

class BlockPlacer {
public:
    BlockPlacement place(const Block &block);

private:
    QList<int> m_columns; // the content column of the list item open at each depth
    QList<int> m_numbers; // the last number used at each depth
};

QString listMarker(const Block &block, int number);
// One block's markdown (without separators) from its body and placement.
QString writePlaced(const Block &block, const QString &body, const BlockPlacement &placement);
// Whether no blank line goes between two neighbouring blocks (items of one list).
bool isTight(const Block &previous, const Block &block);

// Joins blocks given their written bodies (writeInlines or writeVerbatim of each) into a document.
QString joinBlocks(const QList<Block> &blocks, const QStringList &bodies);

} // namespace tw::docs
