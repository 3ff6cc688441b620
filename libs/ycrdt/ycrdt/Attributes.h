#pragma once

#include "ycrdt/Any.h"

#include <string>

namespace ycrdt {

// Formatting attributes: keys in insertion order, as a JavaScript object or Map keeps them.
using Attributes = Any::ObjectT;

inline const Any *attrFind(const Attributes &attrs, const std::string &key)
{
    for (const auto &[k, v] : attrs) {
        if (k == key)
            return &v;
    }
    return nullptr;
}

// The value or null when absent (the `?? null` of the reference implementation).
inline Any attrOrNull(const Attributes &attrs, const std::string &key)
{
    const Any *v = attrFind(attrs, key);
    return v ? *v : Any(nullptr);
}

inline void attrSet(Attributes &attrs, const std::string &key, Any value)
{
    for (auto &[k, v] : attrs) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    attrs.emplace_back(key, std::move(value));
}

inline void attrErase(Attributes &attrs, const std::string &key)
{
    std::erase_if(attrs, [&](const auto &p) { return p.first == key; });
}

} // namespace ycrdt
