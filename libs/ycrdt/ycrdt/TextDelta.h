#pragma once

#include "ycrdt/Event.h"

#include <vector>

namespace ycrdt {

// The change a transaction made to a text (or XML text), as a delta. Formats the walk finds redundant (they
// set what is already in effect) are listed for removal: Yjs removes them, and the caller does so in a
// transaction of its own.
struct TextDelta {
    std::vector<DeltaOp> ops;
    std::vector<Item *> redundantFormats;
};

TextDelta computeTextDelta(const Branch *text, const Transaction &transaction);

} // namespace ycrdt
