/*
 * Exposes the shortcut table to QML as a list model. The full table is built once with the chosen
 * key labels, and setFilter replaces the shown rows with a filtered copy inside a model reset, so
 * views reload every row.
 */
#include "frame/palette/ShortcutSheetModel.h"

namespace tw::frame {

ShortcutSheetModel::ShortcutSheetModel(QObject *parent)
    : ShortcutSheetModel(platformKeyLabels(), parent)
{
}

ShortcutSheetModel::ShortcutSheetModel(KeyLabels labels, QObject *parent)
    : QAbstractListModel(parent)
    , m_all(shortcutTable(labels))
    , m_rows(m_all)
{
}

void ShortcutSheetModel::setFilter(const QString &filter)
{
    // Only an identical string skips the reset; "a" and " a" filter alike but still reset.
    if (m_filter == filter)
        return;
    beginResetModel();
    m_filter = filter;
    m_rows = filterShortcuts(m_all, filter);
    endResetModel();
    emit filterChanged();
}

QString ShortcutSheetModel::emptyText() const
{
    if (!m_rows.isEmpty())
        return {};
    // Empty while anything matches; otherwise it quotes the trimmed filter.
    return QStringLiteral("No shortcuts match \u201C%1\u201D").arg(m_filter.trimmed());
}

int ShortcutSheetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ShortcutSheetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const ShortcutRow &row = m_rows.at(index.row());
    switch (role) {
    case GroupRole:
        return row.group;
    case Qt::DisplayRole:
    case LabelRole:
        return row.label;
    case KeysRole:
        return row.keys;
    case FirstInGroupRole:
        // The rows keep table order, so a group starts wherever the group differs from the row
        // above.
        return index.row() == 0 || m_rows.at(index.row() - 1).group != row.group;
    default:
        return {};
    }
}

QHash<int, QByteArray> ShortcutSheetModel::roleNames() const
{
    return { { GroupRole, "group" }, { LabelRole, "label" }, { KeysRole, "keys" },
        { FirstInGroupRole, "firstInGroup" } };
}

} // namespace tw::frame
