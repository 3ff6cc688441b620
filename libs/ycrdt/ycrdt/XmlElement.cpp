/*
 * Attribute access for an XML element: setting and removing run inside transact as map writes on
 * the element's branch, and getAttributes copies each map entry's value into an Attributes list.
 */
#include "ycrdt/XmlElement.h"

namespace ycrdt {

void XmlElement::setAttribute(const std::string &name, const Any &value)
{
    transact([&](Transaction &t) { m_branch->mapSet(t, name, value); });
}

void XmlElement::removeAttribute(const std::string &name)
{
    transact([&](Transaction &t) { m_branch->mapDelete(t, name); });
}

Attributes XmlElement::getAttributes() const
{
    Attributes out;
    for (const auto &[k, v] : m_branch->mapEntries())
        out.emplace_back(k, v.any);
    return out;
}

} // namespace ycrdt
