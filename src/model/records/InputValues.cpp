/*
 * An insertion-ordered name-to-value list searched linearly; set() is the only way entries are
 * added, so each name appears at most once.
 */
#include "model/records/InputValues.h"

namespace tw::model {

InputValues::InputValues(std::initializer_list<Entry> entries)
{
    // Going through set() merges repeated names: {{"a","1"},{"a","2"}} gives one entry a=2, in a's
    // first position.
    for (const Entry &e : entries)
        set(e.first, e.second);
}

QString InputValues::value(const QString &name) const
{
    for (const Entry &e : m_entries) {
        if (e.first == name)
            return e.second;
    }
    // A missing name and an empty value both read as empty; contains() tells them apart.
    return {};
}

bool InputValues::contains(const QString &name) const
{
    for (const Entry &e : m_entries) {
        if (e.first == name)
            return true;
    }
    return false;
}

void InputValues::set(const QString &name, const QString &value)
{
    for (Entry &e : m_entries) {
        if (e.first == name) {
            e.second = value;
            return;
        }
    }
    m_entries.append({ name, value });
}

bool InputValues::remove(const QString &name)
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).first == name) {
            m_entries.removeAt(i);
            return true;
        }
    }
    return false;
}

} // namespace tw::model
