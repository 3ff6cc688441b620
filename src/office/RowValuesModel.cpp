/*
 * Holds rows as lists of plain QVariants. Role Qt::UserRole + 1 + i reads value i of a row, so
 * role names and row values share one order. setRows diffs the new rows against the old, and
 * setValue changes a single cell.
 */
#include "office/RowValuesModel.h"

namespace tw::office {

RowValuesModel::RowValuesModel(const QByteArrayList &roles, QObject *parent)
    : QAbstractListModel(parent)
    , m_roles(roles)
{
}

int RowValuesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RowValuesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    // QList::value gives an invalid QVariant for an index out of range, so an unknown role or a
    // short row reads as undefined.
    return m_rows.at(index.row()).value(role - Qt::UserRole - 1);
}

QHash<int, QByteArray> RowValuesModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + 1 + i, m_roles.at(i));
    return names;
}

void RowValuesModel::setRows(const QList<QVariantList> &rows)
{
    // A change in row count cannot be told apart from moved rows, so the whole model resets.
    if (rows.size() != m_rows.size()) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        emit countChanged();
        return;
    }
    for (int row = 0; row < rows.size(); ++row) {
        QList<int> changed;
        for (int column = 0; column < m_roles.size(); ++column) {
            // Only the first m_roles.size() values are compared; a row whose named values all
            // match is left untouched.
            if (m_rows.at(row).value(column) != rows.at(row).value(column))
                changed.append(Qt::UserRole + 1 + column);
        }
        if (changed.isEmpty())
            continue;
        m_rows[row] = rows.at(row);
        const QModelIndex at = index(row);
        emit dataChanged(at, at, changed);
    }
}

void RowValuesModel::setValue(int row, int column, const QVariant &value)
{
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).value(column) == value)
        return;
    QVariantList &values = m_rows[row];
    // A short row is padded with invalid values until `column` exists.
    while (values.size() <= column)
        values.append(QVariant());
    values[column] = value;
    const QModelIndex at = index(row);
    emit dataChanged(at, at, { Qt::UserRole + 1 + column });
}

} // namespace tw::office
