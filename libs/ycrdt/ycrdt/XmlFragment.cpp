/*
 * Child-list edits for an XML fragment: inserting an element or a text and removing a range each
 * run as a list operation inside transact on the fragment's branch, and children keeps only the
 * list values that hold a type branch.
 */
#include "ycrdt/XmlFragment.h"

#include "ycrdt/XmlElement.h"
#include "ycrdt/XmlText.h"

namespace ycrdt {

XmlElement XmlFragment::insertElement(uint64_t index, const std::string &nodeName)
{
    // b is set inside the transaction callback, and the wrapper is built from it after transact
    // returns.
    Branch *b = nullptr;
    transact([&](Transaction &t) { b = m_branch->listInsertType(t, index, TypeRef::XmlElement, nodeName); });
    return XmlElement(b);
}

XmlText XmlFragment::insertText(uint64_t index)
{
    Branch *b = nullptr;
    transact([&](Transaction &t) { b = m_branch->listInsertType(t, index, TypeRef::XmlText); });
    return XmlText(b);
}

void XmlFragment::remove(uint64_t index, uint64_t len)
{
    transact([&](Transaction &t) { m_branch->listDelete(t, index, len); });
}

std::vector<Branch *> XmlFragment::children() const
{
    std::vector<Branch *> out;
    for (const auto &v : m_branch->listValues()) {
        if (v.type)
            out.push_back(v.type);
    }
    return out;
}

} // namespace ycrdt
