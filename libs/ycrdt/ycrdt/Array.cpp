/*
 * Each mutating Array method runs one Branch list operation inside transact. The nested-type
 * inserters also capture the Branch that the operation creates and wrap it in the matching handle.
 */
#include "ycrdt/Array.h"

#include "ycrdt/Map.h"
#include "ycrdt/Text.h"

namespace ycrdt {

void Array::insert(uint64_t index, const std::vector<Any> &values)
{
    transact([&](Transaction &t) { m_branch->listInsert(t, index, values); });
}

void Array::push(const std::vector<Any> &values)
{
    transact([&](Transaction &t) { m_branch->listPush(t, values); });
}

void Array::remove(uint64_t index, uint64_t len)
{
    transact([&](Transaction &t) { m_branch->listDelete(t, index, len); });
}

Array Array::insertArray(uint64_t index)
{
    // The pointer is assigned inside the callback, so it is only read after transact has returned.
    Branch *b = nullptr;
    transact([&](Transaction &t) { b = m_branch->listInsertType(t, index, TypeRef::Array); });
    return Array(b);
}

Map Array::insertMap(uint64_t index)
{
    Branch *b = nullptr;
    transact([&](Transaction &t) { b = m_branch->listInsertType(t, index, TypeRef::Map); });
    return Map(b);
}

Text Array::insertText(uint64_t index)
{
    Branch *b = nullptr;
    transact([&](Transaction &t) { b = m_branch->listInsertType(t, index, TypeRef::Text); });
    return Text(b);
}

} // namespace ycrdt
