#pragma once

#include "ycrdt/Awareness.h"
#include "ycrdt/RelativePosition.h"

#include <optional>

namespace ycrdt {

// A selection as editors built on Yjs (CodeMirror, Quill, ProseMirror bindings) publish it in awareness: a
// "cursor" field with "anchor" and "head" relative positions, so their carets show ours and ours show theirs.
struct AwarenessCursor {
    RelativePosition anchor;
    RelativePosition head;
};

// Sets the cursor field of the local state; nullopt writes null (no selection). Without a local state
// nothing happens, as with setLocalStateField.
void setLocalCursor(Awareness &awareness, const std::optional<AwarenessCursor> &cursor);
// The cursor a client's state carries, when it carries one in that form.
std::optional<AwarenessCursor> cursorOf(const Awareness &awareness, uint64_t client);

} // namespace ycrdt
