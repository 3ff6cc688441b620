#pragma once

#include "docs/editor/BlockModel.h"

#include <cstdint>

namespace ycrdt {
class Branch;
}

namespace tw::docs {

// Reading and writing blocks in the shared document, as SCHEMA.md describes them.

// The name of the XML fragment that holds a document's blocks.
inline constexpr const char *FragmentName = "document-store";
inline constexpr int SchemaVersion = 1;

// Whether a child of the fragment is a block this editor shows (an element named "block").
bool isBlockElement(const ycrdt::Branch *child);
Block readBlockElement(ycrdt::Branch *element);
// Creates a block element at `index` of the fragment with the block's attributes, a new id and its
// text; returns the element.
ycrdt::Branch *writeBlockElement(ycrdt::Branch *fragment, uint64_t index, const Block &block);
// Changes an element from `before` to `after` with the fewest operations: only attributes that
// differ, the text between what both share at their ends, and marks where they differ. Attributes
// the editor does not know are left alone.
void updateBlockElement(ycrdt::Branch *element, const Block &before, const Block &after);
// The element's text child (created when missing).
ycrdt::Branch *textOf(ycrdt::Branch *element, bool create = false);
QString blockId(ycrdt::Branch *element);
uint64_t childIndex(ycrdt::Branch *parent, const ycrdt::Branch *child);
// The text of every fragment child that is not a block, paragraph by paragraph, for export.
QString unknownElementsText(ycrdt::Branch *fragment);

} // namespace tw::docs
