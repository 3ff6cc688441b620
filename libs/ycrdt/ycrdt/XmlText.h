#pragma once

#include "ycrdt/Text.h"

namespace ycrdt {

// Rich text inside an XML tree; its string form renders formatting as nested tags.
class XmlText : public Text {
public:
    explicit XmlText(Branch *branch = nullptr)
        : Text(branch)
    {
    }
    std::string toXmlString() const { return m_branch->toXmlString(); }
};

} // namespace ycrdt
