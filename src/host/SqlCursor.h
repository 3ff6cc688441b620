#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;

namespace tw::host {

// The current row of a running query, read column by column straight from SQLite, so a large
// load builds its records without a name→value map or a QVariant per value. Handed to the
// callback of SqlConnection::query and valid only during that call; it belongs to the database
// worker thread like the statement it reads.
class SqlCursor {
public:
    int columnCount() const { return int(m_names.size()); }
    const QString &columnName(int column) const { return m_names.at(column); }
    // The position of the column named `name`, or -1 when the query has no such column (every
    // read below treats -1 as NULL).
    int columnIndex(const QString &name) const { return m_positions.value(name, -1); }

    bool isNull(int column) const;
    // The value as text; NULL gives a null QString.
    QString text(int column) const;
    // The value as an integer; NULL gives 0.
    qint64 integer(int column) const;
    // The value's UTF-8 bytes, valid until the next row; NULL gives an empty view.
    QByteArrayView utf8(int column) const;
    // The value as SqlConnection::select gives it: INTEGER → qint64, REAL → double,
    // TEXT → QString, BLOB → QByteArray, NULL → a null QVariant.
    QVariant value(int column) const;

private:
    friend class SqlStatement;
    explicit SqlCursor(sqlite3_stmt *stmt)
        : m_stmt(stmt)
    {
    }
    // Reads the column names; called after the first step, when they are final.
    void readColumns();

    sqlite3_stmt *m_stmt;
    QList<QString> m_names;
    QHash<QString, int> m_positions;
};

} // namespace tw::host
