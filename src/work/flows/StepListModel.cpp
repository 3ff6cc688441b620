/*
 * Holds the template page's step rows as plain values and exposes them to QML as a flat list model
 * under the role names below.
 */
#include "work/flows/StepListModel.h"

namespace tw::flows {

void StepListModel::setRows(const QList<Row> &rows)
{
    if (rows == m_rows)
        return;
    // Equal lists are skipped; any other list resets the whole model, and count signals only when
    // the length differs.
    const bool sizeChanged = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = rows;
    endResetModel();
    if (sizeChanged)
        emit countChanged();
}

int StepListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a child query, which a flat list answers with zero.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant StepListModel::data(const QModelIndex &index, int role) const
{
    // An invalid or out-of-range index yields an empty QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Row &r = m_rows[index.row()];
    switch (role) {
    case StepIdRole:
        return r.stepId;
    case NumberRole:
        return r.number;
    case TitleRole:
        return r.title;
    case DescriptionRole:
        return r.description;
    case AssigneeRole:
        return r.assigneeText;
    case ReviewRole:
        return r.reviewText;
    case AfterRole:
        return r.afterText;
    case FirstRole:
        return r.first;
    case LastRole:
        return r.last;
    default:
        return {};
    }
}

QHash<int, QByteArray> StepListModel::roleNames() const
{
    return { { StepIdRole, "stepId" }, { NumberRole, "number" }, { TitleRole, "title" },
        { DescriptionRole, "description" }, { AssigneeRole, "assigneeText" }, { ReviewRole, "reviewText" },
        { AfterRole, "afterText" }, { FirstRole, "first" }, { LastRole, "last" } };
}

} // namespace tw::flows
