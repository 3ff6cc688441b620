#pragma once

#include "host/SqlConnection.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

#include <optional>

namespace tw::vault {

// Reads one index row into record fields. NULL reads as empty text, absent optionals or empty
// lists. A JSON column whose text does not parse is remembered as this row's error (the first
// one wins) so the caller can fail the whole load instead of guessing.
class IndexRow {
public:
    explicit IndexRow(const host::SqlRow &row)
        : m_row(row)
    {
    }

    QString text(const QString &column) const;
    std::optional<QString> optionalText(const QString &column) const;
    qint64 integer(const QString &column) const;
    bool flag(const QString &column) const; // the integer equals 1

    // A JSON list of strings; NULL gives an empty list.
    QStringList stringList(const QString &column);
    // Parsed JSON; NULL gives nothing.
    std::optional<nlohmann::ordered_json> json(const QString &column);

    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }

private:
    const host::SqlRow &m_row;
    QString m_error;
};

} // namespace tw::vault
