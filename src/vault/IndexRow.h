#pragma once

#include "host/SqlCursor.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

#include <optional>

namespace tw::vault {

// Reads one index row into record fields, straight from the query's cursor. NULL (or a column
// the row does not have) reads as empty text, absent optionals or empty lists. A JSON column
// whose text does not parse is remembered as this row's error (the first one wins) so the caller
// can fail the whole load instead of guessing.
class IndexRow {
public:
    explicit IndexRow(const host::SqlCursor &row)
        : m_row(row)
    {
    }

    QString text(const QString &column) const;
    std::optional<QString> optionalText(const QString &column) const;
    qint64 integer(const QString &column) const;
    bool flag(const QString &column) const; // the integer equals 1

    // A JSON list of strings; NULL gives an empty list, non-string entries are skipped.
    QStringList stringList(const QString &column);
    // A JSON list of strings where damage is not worth failing the load over: text that does
    // not parse reads as an empty list, and is not this row's error.
    QStringList stringListOrEmpty(const QString &column) const;
    // Parsed JSON; NULL gives nothing.
    std::optional<nlohmann::ordered_json> json(const QString &column);

    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }

private:
    int at(const QString &column) const { return m_row.columnIndex(column); }

    const host::SqlCursor &m_row;
    QString m_error;
};

// The strings of a JSON list made only of plain ASCII strings (no escapes), such as ["a","b"]
// or []: the common case of the index's list columns, read without building a JSON document.
// Gives nothing for any other text, which the JSON parser then reads (or rejects).
std::optional<QStringList> plainStringList(QByteArrayView utf8);

} // namespace tw::vault
