/*
 * Converts a selection to and from the "cursor" field of an awareness state: writing stores anchor
 * and head as JSON relative positions, and reading parses them back, yielding nothing when either
 * part does not parse.
 */
#include "ycrdt/AwarenessCursor.h"

namespace ycrdt {

void setLocalCursor(Awareness &awareness, const std::optional<AwarenessCursor> &cursor)
{
    // A null value, not a removed field, is what marks "no selection".
    Any value = cursor
        ? Any::object({ { "anchor", cursor->anchor.toJson() }, { "head", cursor->head.toJson() } })
        : Any(nullptr);
    awareness.setLocalStateField("cursor", value);
}

std::optional<AwarenessCursor> cursorOf(const Awareness &awareness, uint64_t client)
{
    auto it = awareness.states().find(client);
    if (it == awareness.states().end())
        return std::nullopt;
    const Any &cursor = it->second["cursor"];
    auto anchor = RelativePosition::fromJson(cursor["anchor"]);
    auto head = RelativePosition::fromJson(cursor["head"]);
    if (!anchor || !head)
        return std::nullopt;
    return AwarenessCursor { *anchor, *head };
}

} // namespace ycrdt
