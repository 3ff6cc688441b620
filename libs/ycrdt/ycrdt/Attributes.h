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

// Whether two attribute values count as the same format, as Yjs decides it: `===`, or two objects (or two
// arrays) with the same keys whose values are each `===`. Nested objects must be the very same instance, so
// two marks that merely look alike (decoded separately, or made by separate calls) stay two marks.
inline bool equalAttrs(const Any &a, const Any &b)
{
    if (strictEquals(a, b))
        return true;
    if (a.isObject() && b.isObject()) {
        const auto &x = a.toObject();
        const auto &y = b.toObject();
        if (x.size() != y.size())
            return false;
        for (const auto &[k, v] : x) {
            if (!strictEquals(b[k], v))
                return false;
        }
        return true;
    }
    if (a.isArray() && b.isArray()) {
        const auto &x = a.toArray();
        const auto &y = b.toArray();
        if (x.size() != y.size())
            return false;
        for (size_t i = 0; i < x.size(); ++i) {
            if (!strictEquals(x[i], y[i]))
                return false;
        }
        return true;
    }
    return false;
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
