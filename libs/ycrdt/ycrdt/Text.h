#pragma once

#include "ycrdt/Attributes.h"
#include "ycrdt/Event.h"
#include "ycrdt/SharedType.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ycrdt {

// Collaborative rich text. Indices and lengths count UTF-16 code units, as in Yjs; text goes in and comes
// out as UTF-8. Formatting is a set of attributes per run; embeds are single values inside the text.
class Text : public SharedType {
public:
    explicit Text(Branch *branch = nullptr)
        : SharedType(branch)
    {
    }

    uint64_t length() const { return m_branch->length; }
    std::string toString() const;

    // Without attributes the text takes the formatting around it; with them, exactly those.
    void insert(
        uint64_t index, std::string_view text, const std::optional<Attributes> &attributes = std::nullopt);
    void insertEmbed(uint64_t index, const Any &embed, const Attributes &attributes = {});
    void remove(uint64_t index, uint64_t length);
    void format(uint64_t index, uint64_t length, const Attributes &attributes);

    std::vector<DeltaOp> toDelta() const;
    void applyDelta(const std::vector<DeltaOp> &delta, bool sanitize = true);

    // Attributes of the text type itself (not of its characters).
    void setAttribute(const std::string &name, const Any &value);
    void removeAttribute(const std::string &name);
    Any getAttribute(const std::string &name) const;
    Attributes getAttributes() const;
};

} // namespace ycrdt
