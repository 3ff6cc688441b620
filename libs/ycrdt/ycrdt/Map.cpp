/*
 * Each mutating call runs one branch operation inside a document transaction. The set methods for
 * nested types create the type under the key and return a typed handle on the branch that the
 * transaction produced.
 */
#include "ycrdt/Map.h"

#include "ycrdt/Array.h"
#include "ycrdt/Text.h"

namespace ycrdt {

void Map::set(const std::string &key, const Any &value)
{
    transact([&](Transaction &t) { m_branch->mapSet(t, key, value); });
}

void Map::remove(const std::string &key)
{
    transact([&](Transaction &t) { m_branch->mapDelete(t, key); });
}

Map Map::setMap(const std::string &key)
{
    // The lambda runs inside transact and assigns b through the reference capture, so the handle
    // is built after the transaction returns.
    Branch *b = nullptr;
    transact([&](Transaction &t) { b = m_branch->mapSetType(t, key, TypeRef::Map); });
    return Map(b);
}

Array Map::setArray(const std::string &key)
{
    Branch *b = nullptr;
    transact([&](Transaction &t) { b = m_branch->mapSetType(t, key, TypeRef::Array); });
    return Array(b);
}

Text Map::setText(const std::string &key)
{
    Branch *b = nullptr;
    transact([&](Transaction &t) { b = m_branch->mapSetType(t, key, TypeRef::Text); });
    return Text(b);
}

} // namespace ycrdt
