/*
 * Serves one list of context-picker rows to QML through four named roles, always replaced as a
 * whole by setRows. setRows chooses the lightest notice that keeps views correct: none when the
 * new rows equal the old ones, a model reset plus countChanged when the length differs, and
 * otherwise a single dataChanged over every row.
 */
#include "docs/context/ContextRowModel.h"

namespace tw::docs {

int ContextRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ContextRowModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const ContextRow &row = m_rows.at(index.row());
    switch (role) {
    case PathRole:
        return row.path;
    case LabelRole:
        return row.label;
    case DetailRole:
        return row.detail;
    case CheckedRole:
        return row.checked;
    default:
        return {};
    }
}

QHash<int, QByteArray> ContextRowModel::roleNames() const
{
    return { { PathRole, "path" }, { LabelRole, "label" }, { DetailRole, "detail" },
        { CheckedRole, "checked" } };
}

void ContextRowModel::setRows(const QList<ContextRow> &rows)
{
    if (rows == m_rows)
        return;
    // A length change moves indexes, so only a reset keeps delegates in step. It is also the only
    // case that changes `count`, which is why countChanged is emitted only here.
    if (rows.size() != m_rows.size()) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        emit countChanged();
        return;
    }
    // Same length and different contents: indexes stay valid, so one dataChanged from row 0 to the
    // last row repaints in place. Two empty lists never get here, because they compare equal
    // above.
    m_rows = rows;
    emit dataChanged(index(0), index(int(m_rows.size()) - 1));
}

} // namespace tw::docs
