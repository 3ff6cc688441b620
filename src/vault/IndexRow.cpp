/*
 * Reads typed fields from the current row of a SqlCursor by column name. List columns first try
 * plainStringList, which reads simple ASCII arrays without building a JSON document, and fall back
 * to the JSON parser. json and stringList record the first parse failure in m_error, while
 * stringListOrEmpty records none.
 */
#include "vault/IndexRow.h"

#include "model/records/RecordJson.h"

namespace tw::vault {

QString IndexRow::text(const QString &column) const
{
    return m_row.text(at(column));
}

std::optional<QString> IndexRow::optionalText(const QString &column) const
{
    const int c = at(column);
    // NULL gives nothing, whereas an empty text comes back as an empty string.
    if (m_row.isNull(c))
        return std::nullopt;
    return m_row.text(c);
}

qint64 IndexRow::integer(const QString &column) const
{
    return m_row.integer(at(column));
}

bool IndexRow::flag(const QString &column) const
{
    const int c = at(column);
    // NULL and any value other than 1, such as 2, read as false.
    return !m_row.isNull(c) && m_row.integer(c) == 1;
}

std::optional<nlohmann::ordered_json> IndexRow::json(const QString &column)
{
    const int c = at(column);
    if (m_row.isNull(c))
        return std::nullopt;
    const QByteArrayView utf8 = m_row.utf8(c);
    QString parseError;
    // The bytes stay SQLite's until the next row; the parser reads them in place.
    auto parsed = model::json::parse(QByteArray::fromRawData(utf8.data(), utf8.size()), &parseError);
    // Only the first failure is kept; later failures on the same row leave the message as it is.
    if (!parsed && m_error.isEmpty())
        m_error = QStringLiteral("column %1 does not hold valid JSON: %2").arg(column, parseError);
    return parsed;
}

QStringList IndexRow::stringList(const QString &column)
{
    const int c = at(column);
    if (m_row.isNull(c))
        return {};
    // Falls back to json, and so may record an error, only when the fast path gives up.
    if (auto plain = plainStringList(m_row.utf8(c)))
        return *plain;
    auto parsed = json(column);
    return parsed ? model::json::toStringList(*parsed) : QStringList();
}

QStringList IndexRow::stringListOrEmpty(const QString &column) const
{
    const int c = at(column);
    if (m_row.isNull(c))
        return {};
    const QByteArrayView utf8 = m_row.utf8(c);
    if (auto plain = plainStringList(utf8))
        return *plain;
    auto parsed = model::json::parse(QByteArray::fromRawData(utf8.data(), utf8.size()));
    return parsed ? model::json::toStringList(*parsed) : QStringList();
}

namespace {
bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
} // namespace

std::optional<QStringList> plainStringList(QByteArrayView utf8)
{
    const char *p = utf8.data();
    const char *const end = p + utf8.size();
    auto skipSpace = [&] {
        while (p < end && isJsonSpace(*p))
            ++p;
    };
    skipSpace();
    // Empty input, or anything but a "[" after white space, gives nothing.
    if (p == end || *p != '[')
        return std::nullopt;
    ++p;
    skipSpace();
    QStringList list;
    if (p < end && *p == ']') {
        ++p;
    } else {
        for (;;) {
            if (p == end || *p != '"')
                return std::nullopt;
            const char *start = ++p;
            // Escapes, control characters and non-ASCII bytes are left to the JSON parser,
            // which decodes and checks them.
            while (p < end && *p != '"') {
                const auto u = static_cast<unsigned char>(*p);
                // Only bytes from 0x20 to 0x7F other than a backslash pass, which also makes the
                // fromLatin1 below exact.
                if (*p == '\\' || u < 0x20 || u >= 0x80)
                    return std::nullopt;
                ++p;
            }
            if (p == end)
                return std::nullopt;
            list.append(QString::fromLatin1(start, p - start));
            ++p;
            skipSpace();
            if (p < end && *p == ',') {
                ++p;
                skipSpace();
                continue;
            }
            if (p < end && *p == ']') {
                ++p;
                break;
            }
            // After an item, only "," or "]" may follow: ["a" "b"] fails here, and ["a",] fails at
            // the missing quote after the comma.
            return std::nullopt;
        }
    }
    skipSpace();
    // Anything after the closing bracket other than white space gives nothing.
    if (p != end)
        return std::nullopt;
    return list;
}

} // namespace tw::vault
