#include "vault/IndexRow.h"

#include "model/records/RecordJson.h"

namespace tw::vault {

QString IndexRow::text(const QString &column) const
{
    const QVariant v = m_row.value(column);
    return v.isNull() ? QString() : v.toString();
}

std::optional<QString> IndexRow::optionalText(const QString &column) const
{
    const QVariant v = m_row.value(column);
    if (v.isNull())
        return std::nullopt;
    return v.toString();
}

qint64 IndexRow::integer(const QString &column) const
{
    return m_row.value(column).toLongLong();
}

bool IndexRow::flag(const QString &column) const
{
    const QVariant v = m_row.value(column);
    return !v.isNull() && v.toLongLong() == 1;
}

std::optional<nlohmann::ordered_json> IndexRow::json(const QString &column)
{
    const QVariant v = m_row.value(column);
    if (v.isNull())
        return std::nullopt;
    QString parseError;
    auto parsed = model::json::parse(v.toString(), &parseError);
    if (!parsed && m_error.isEmpty())
        m_error = QStringLiteral("column %1 does not hold valid JSON: %2").arg(column, parseError);
    return parsed;
}

QStringList IndexRow::stringList(const QString &column)
{
    auto parsed = json(column);
    return parsed ? model::json::toStringList(*parsed) : QStringList();
}

} // namespace tw::vault
