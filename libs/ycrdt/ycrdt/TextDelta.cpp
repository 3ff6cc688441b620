#include "ycrdt/TextDelta.h"

#include "ycrdt/Attributes.h"
#include "ycrdt/Unicode.h"

#include <optional>

namespace ycrdt {

namespace {

// Builds the delta item by item, in the text's order: consecutive inserted, deleted or kept content becomes
// one op; a format item changes the attributes of the ops after it.
class TextDeltaBuilder {
public:
    explicit TextDeltaBuilder(const Transaction &t)
        : m_t(t)
    {
    }

    void visit(Item *item)
    {
        switch (item->content.ref()) {
        case ContentRef::Type:
        case ContentRef::Embed:
            visitContent(item, 1);
            break;
        case ContentRef::String:
            visitContent(item, item->length);
            break;
        case ContentRef::Format:
            visitFormat(item);
            break;
        default:
            break;
        }
    }

    TextDelta finish()
    {
        flush();
        dropTrailingPlainRetains();
        return { std::move(m_delta), std::move(m_redundant) };
    }

private:
    enum class Action { None, Insert, Retain, Delete };

    // Text, an embed or a nested type: inserted, deleted or kept by the transaction.
    void visitContent(Item *item, uint64_t length)
    {
        const bool isString = item->content.ref() == ContentRef::String;
        if (m_t.adds(item)) {
            if (m_t.deletes(item))
                return; // came and went in the same transaction
            if (isString) {
                switchTo(Action::Insert);
                m_insert += item->content.as<ContentString>().str;
            } else {
                flush(); // an embed is an insert of its own
                m_action = Action::Insert;
                m_insertEmbed = valueOfItem(item, 0);
                flush();
            }
        } else if (m_t.deletes(item)) {
            switchTo(Action::Delete);
            m_deleteLength += length;
        } else if (!item->deleted()) {
            switchTo(Action::Retain);
            m_retain += length;
        }
    }

    void visitFormat(Item *item)
    {
        const auto &f = item->content.as<ContentFormat>();
        bool redundant = false;
        if (m_t.adds(item)) {
            if (!m_t.deletes(item))
                redundant = formatAdded(item, f);
        } else if (m_t.deletes(item)) {
            formatRemoved(f);
        } else if (!item->deleted()) {
            redundant = formatKept(item, f);
        }
        if (!item->deleted() && !redundant) {
            if (m_action == Action::Insert)
                flush(); // later inserts carry the new attributes
            if (f.value.isNull())
                attrErase(m_currentAttributes, f.key);
            else
                attrSet(m_currentAttributes, f.key, f.value);
        }
    }

    // A format this transaction added: the retain after it sets the attribute, unless it was in effect.
    bool formatAdded(Item *item, const ContentFormat &f)
    {
        Any current = attrOrNull(m_currentAttributes, f.key);
        if (equalAttrs(current, f.value))
            return markRedundant(item, f.value);
        closeRetain();
        if (equalAttrs(f.value, attrOrNull(m_oldAttributes, f.key)))
            attrErase(m_attributes, f.key);
        else
            attrSet(m_attributes, f.key, f.value);
        return false;
    }

    // A format this transaction removed: the retain after it goes back to the attribute in effect.
    void formatRemoved(const ContentFormat &f)
    {
        attrSet(m_oldAttributes, f.key, f.value);
        Any current = attrOrNull(m_currentAttributes, f.key);
        if (equalAttrs(current, f.value))
            return;
        closeRetain();
        attrSet(m_attributes, f.key, current);
    }

    // A format that was there before: it ends (or repeats) an attribute the retain is changing.
    bool formatKept(Item *item, const ContentFormat &f)
    {
        attrSet(m_oldAttributes, f.key, f.value);
        const Any *attr = attrFind(m_attributes, f.key);
        if (!attr)
            return false;
        if (equalAttrs(*attr, f.value))
            return markRedundant(item, *attr);
        closeRetain();
        if (f.value.isNull())
            attrErase(m_attributes, f.key);
        else
            attrSet(m_attributes, f.key, f.value);
        return false;
    }

    // A format that sets what is in effect already is removed; one that unsets nothing stays for the
    // clean-up after the transaction.
    bool markRedundant(Item *item, const Any &value)
    {
        if (value.isNull())
            return false;
        m_redundant.push_back(item);
        return true;
    }

    void closeRetain()
    {
        if (m_action == Action::Retain)
            flush();
    }

    void switchTo(Action action)
    {
        if (m_action != action) {
            flush();
            m_action = action;
        }
    }

    // Ends the current run as an op (runs that came to nothing leave none).
    void flush()
    {
        switch (m_action) {
        case Action::Insert:
            if (m_insertEmbed || !m_insert.empty())
                m_delta.push_back(insertOp());
            m_insert.clear();
            m_insertEmbed.reset();
            break;
        case Action::Delete:
            if (m_deleteLength > 0)
                m_delta.push_back(DeltaOp { DeltaOp::Kind::Delete, {}, {}, m_deleteLength, {} });
            m_deleteLength = 0;
            break;
        case Action::Retain:
            if (m_retain > 0)
                m_delta.push_back(DeltaOp { DeltaOp::Kind::Retain, {}, {}, m_retain, m_attributes });
            m_retain = 0;
            break;
        case Action::None:
            break;
        }
        m_action = Action::None;
    }

    DeltaOp insertOp() const
    {
        DeltaOp op { DeltaOp::Kind::Insert, {}, {}, 0, {} };
        if (m_insertEmbed)
            op.values.push_back(*m_insertEmbed);
        else
            op.text = utf16ToUtf8(m_insert);
        for (const auto &[k, v] : m_currentAttributes) {
            if (!v.isNull())
                op.attributes.emplace_back(k, v);
        }
        return op;
    }

    // Retains at the end that change no attributes say nothing.
    void dropTrailingPlainRetains()
    {
        while (!m_delta.empty() && m_delta.back().kind == DeltaOp::Kind::Retain
            && m_delta.back().attributes.empty())
            m_delta.pop_back();
    }

    const Transaction &m_t;
    std::vector<DeltaOp> m_delta;
    std::vector<Item *> m_redundant;
    Attributes m_currentAttributes; // in effect at the walk's position, after the transaction
    Attributes m_oldAttributes; // in effect there before the transaction
    Attributes m_attributes; // what the current retain changes
    Action m_action = Action::None;
    std::u16string m_insert;
    std::optional<Value> m_insertEmbed;
    uint64_t m_retain = 0;
    uint64_t m_deleteLength = 0;
};

} // namespace

TextDelta computeTextDelta(const Branch *text, const Transaction &transaction)
{
    TextDeltaBuilder builder(transaction);
    for (Item *item = text->start; item; item = item->right)
        builder.visit(item);
    return builder.finish();
}

} // namespace ycrdt
