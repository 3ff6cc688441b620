#pragma once

#include "ycrdt/SharedType.h"

#include <string>
#include <vector>

namespace ycrdt {

class Array;
class Text;

// A collaborative map from string keys to values and nested types; concurrent sets of one key resolve to
// the same winner everywhere.
class Map : public SharedType {
public:
    explicit Map(Branch *branch = nullptr)
        : SharedType(branch)
    {
    }

    void set(const std::string &key, const Any &value);
    void remove(const std::string &key);
    bool has(const std::string &key) const { return m_branch->mapHas(key); }
    Value get(const std::string &key) const { return m_branch->mapGet(key); }
    size_t size() const { return m_branch->mapEntries().size(); }
    std::vector<std::pair<std::string, Value>> entries() const { return m_branch->mapEntries(); }

    Map setMap(const std::string &key);
    Array setArray(const std::string &key);
    Text setText(const std::string &key);
};

} // namespace ycrdt
