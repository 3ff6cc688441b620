#pragma once

#include <QList>
#include <QString>

#include <initializer_list>
#include <utility>

namespace tw::model {

// Values for a skill's inputs, by input name, in the order they were first set. The order is
// kept because it shows in files and in the JSON sent to the backend.
class InputValues {
public:
    using Entry = std::pair<QString, QString>;

    InputValues() = default;
    InputValues(std::initializer_list<Entry> entries);

    // The value of `name`, or an empty string when it has none.
    QString value(const QString &name) const;
    bool contains(const QString &name) const;
    // Replaces the value in place when `name` is present, else appends it.
    void set(const QString &name, const QString &value);
    bool remove(const QString &name);

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<Entry> &entries() const { return m_entries; }
    QList<Entry>::const_iterator begin() const { return m_entries.begin(); }
    QList<Entry>::const_iterator end() const { return m_entries.end(); }

    bool operator==(const InputValues &) const = default;

private:
    QList<Entry> m_entries;
};

} // namespace tw::model
