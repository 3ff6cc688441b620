#pragma once

#include "ycrdt/SharedType.h"

#include <vector>

namespace ycrdt {

class Map;
class Text;

// A collaborative list of values and nested types.
class Array : public SharedType {
public:
    explicit Array(Branch *branch = nullptr)
        : SharedType(branch)
    {
    }

    uint64_t length() const { return m_branch->length; }
    void insert(uint64_t index, const std::vector<Any> &values);
    void push(const std::vector<Any> &values);
    void remove(uint64_t index, uint64_t length = 1);
    Value get(uint64_t index) const { return m_branch->listGet(index); }
    std::vector<Value> toVector() const { return m_branch->listValues(); }

    // Nested types, created in place.
    Array insertArray(uint64_t index);
    Map insertMap(uint64_t index);
    Text insertText(uint64_t index);
};

} // namespace ycrdt
