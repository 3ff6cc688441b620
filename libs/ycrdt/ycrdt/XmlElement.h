#pragma once

#include "ycrdt/Attributes.h"
#include "ycrdt/XmlFragment.h"

#include <string>

namespace ycrdt {

// An XML element: a node name, attributes and child nodes.
class XmlElement : public XmlFragment {
public:
    explicit XmlElement(Branch *branch = nullptr)
        : XmlFragment(branch)
    {
    }

    const std::string &nodeName() const { return m_branch->nodeName; }
    void setAttribute(const std::string &name, const Any &value);
    void removeAttribute(const std::string &name);
    Any getAttribute(const std::string &name) const { return m_branch->mapGet(name).any; }
    Attributes getAttributes() const;
};

} // namespace ycrdt
