#pragma once

#include "ycrdt/SharedType.h"

#include <string>
#include <vector>

namespace ycrdt {

class XmlElement;
class XmlText;

// An ordered list of XML nodes (elements and texts) — the root of a structured document.
class XmlFragment : public SharedType {
public:
    explicit XmlFragment(Branch *branch = nullptr)
        : SharedType(branch)
    {
    }

    uint64_t length() const { return m_branch->length; }
    XmlElement insertElement(uint64_t index, const std::string &nodeName);
    XmlText insertText(uint64_t index);
    void remove(uint64_t index, uint64_t length = 1);
    // The child at index: an element or a text (check the branch's ref).
    Branch *get(uint64_t index) const { return m_branch->listGet(index).type; }
    std::vector<Branch *> children() const;
    std::string toString() const { return m_branch->toXmlString(); }
};

} // namespace ycrdt
