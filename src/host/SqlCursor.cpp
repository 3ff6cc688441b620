#include "host/SqlCursor.h"

#include <sqlite3.h>

namespace tw::host {

void SqlCursor::readColumns()
{
    const int columns = sqlite3_column_count(m_stmt);
    m_names.clear();
    m_positions.clear();
    m_names.reserve(columns);
    for (int c = 0; c < columns; ++c) {
        m_names.append(QString::fromUtf8(sqlite3_column_name(m_stmt, c)));
        // With two columns of one name (a join), the first is the one found, as a map keeps one.
        if (!m_positions.contains(m_names.last()))
            m_positions.insert(m_names.last(), c);
    }
}

bool SqlCursor::isNull(int column) const
{
    return column < 0 || sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QString SqlCursor::text(int column) const
{
    if (isNull(column))
        return {};
    // Ask for the text before its length: the length is then that of the UTF-8 form.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
}

qint64 SqlCursor::integer(int column) const
{
    return column < 0 ? 0 : qint64(sqlite3_column_int64(m_stmt, column));
}

QByteArrayView SqlCursor::utf8(int column) const
{
    if (isNull(column))
        return {};
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
}

QVariant SqlCursor::value(int column) const
{
    if (column < 0)
        return {};
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT:
        return QVariant(text(column));
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, column)));
    }
    default:
        return QVariant(); // NULL
    }
}

} // namespace tw::host
