/*
 * Serves a flat list of Suggestion rows to QML, one role per field; setRows replaces the whole
 * list.
 */
#include "SuggestionListModel.h"

namespace tw::docs {

int SuggestionListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SuggestionListModel::data(const QModelIndex &index, int role) const
{
    // An invalid index or one of another model gives an empty QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Suggestion &row = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return row.id;
    case TitleRole:
        return row.title;
    case GroupRole:
        return row.group;
    case FilePathRole:
        return row.filePath;
    default:
        return {};
    }
}

QHash<int, QByteArray> SuggestionListModel::roleNames() const
{
    return { { IdRole, "id" }, { TitleRole, "title" }, { GroupRole, "group" }, { FilePathRole, "filePath" } };
}

void SuggestionListModel::setRows(const QList<Suggestion> &rows)
{
    // Equal rows skip the reset, so the view keeps its place. countChanged fires only when the
    // size differs, because a reset alone leaves count unchanged.
    if (rows == m_rows)
        return;
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = rows;
    endResetModel();
    if (countChanges)
        emit countChanged();
}

} // namespace tw::docs
