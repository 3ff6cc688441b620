#pragma once

#include "model/records/KeptValue.h"

#include <QLatin1String>
#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace tw::model {

// Who a task or a template step is for. Records hold `std::optional<AssigneeKind>`: null means
// unassigned. A kind this version does not know is kept as written and is not an agent.
struct AssigneeKindVocabulary {
    enum Value : quint8 { Agent, Human };
    static constexpr Value fallback = Human;
    static constexpr std::array<std::pair<Value, QLatin1String>, 2> texts { {
        { Agent, QLatin1String("agent") },
        { Human, QLatin1String("human") },
    } };
};
using AssigneeKind = KeptValue<AssigneeKindVocabulary>;

// The kind as files, the index and the wire carry it; null when unassigned.
inline std::optional<QString> assigneeKindText(const std::optional<AssigneeKind> &kind)
{
    return kind ? std::optional(kind->text()) : std::nullopt;
}
// "" and null read as unassigned; any other text as a kind (kept when unknown).
inline std::optional<AssigneeKind> assigneeKindFromText(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return AssigneeKind::fromText(*text);
}

} // namespace tw::model
