/*
 * Flattens several list models into one list. Each section adds a heading row and then one row per
 * row of its list; a hidden section adds nothing. Row positions are recomputed from the section
 * sizes on every call, so finding a row walks the sections in order. Each section's count is this
 * model's own record of its list's size and changes only through the list's signals, so the begin
 * and end notifications match what the view last saw. The lists' roles are merged by name into a
 * single role table that is numbered from KindRole.
 */
#include "agents/views/TeammatesPageRows.h"

namespace tw::agents {

TeammatesPageRows::TeammatesPageRows(QObject *parent)
    : QAbstractListModel(parent)
{
    // The table starts with one entry, so the first list role that roleFor adds gets KindRole + 1.
    m_roleNames.insert(KindRole, "kind");
}

void TeammatesPageRows::addSection(
    const QString &headingKind, const QString &rowKind, QAbstractItemModel *rows)
{
    // The count starts at the list's current size; after that it changes only through the handlers
    // connected in follow.
    Section section { headingKind, rowKind, rows, {}, rows ? rows->rowCount() : 0, true };
    if (rows) {
        const QHash<int, QByteArray> names = rows->roleNames();
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            section.roles.insert(roleFor(it.value()), it.key());
    }
    beginResetModel();
    m_sections.append(section);
    endResetModel();
    follow(int(m_sections.size()) - 1);
}

// Looks the name up linearly; an unknown name gets KindRole plus the table's size. Example: with
// only kind known the first new name gets KindRole + 1 and the next KindRole + 2.
int TeammatesPageRows::roleFor(const QByteArray &name)
{
    for (auto it = m_roleNames.cbegin(); it != m_roleNames.cend(); ++it)
        if (it.value() == name)
            return it.key();
    const int role = KindRole + int(m_roleNames.size());
    m_roleNames.insert(role, name);
    return role;
}

void TeammatesPageRows::follow(int s)
{
    QAbstractItemModel *rows = m_sections.at(s).rows;
    if (!rows)
        return;
    // Inserts and removes are passed on row by row so the view keeps its place; a reset of one
    // list replaces only that section's rows.
    connect(rows, &QAbstractItemModel::rowsAboutToBeInserted, this,
        [this, s](const QModelIndex &, int first, int last) {
            // The + 1 skips the heading row. Example: with the heading at row 5, list rows 0..1
            // become rows 6..7 here. A hidden section passes nothing on but still updates its
            // count below.
            if (m_sections.at(s).shown)
                beginInsertRows({}, firstRow(s) + 1 + first, firstRow(s) + 1 + last);
        });
    connect(
        rows, &QAbstractItemModel::rowsInserted, this, [this, s](const QModelIndex &, int first, int last) {
            // The count is updated before endInsertRows, so rowCount already includes the new rows
            // when the view handles the end of the insertion.
            m_sections[s].count += last - first + 1;
            if (m_sections.at(s).shown)
                endInsertRows();
        });
    connect(rows, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this, s](const QModelIndex &, int first, int last) {
            if (m_sections.at(s).shown)
                beginRemoveRows({}, firstRow(s) + 1 + first, firstRow(s) + 1 + last);
        });
    connect(
        rows, &QAbstractItemModel::rowsRemoved, this, [this, s](const QModelIndex &, int first, int last) {
            m_sections[s].count -= last - first + 1;
            if (m_sections.at(s).shown)
                endRemoveRows();
        });
    // Resets, layout changes and moves are all passed on as removing the section's old rows and
    // inserting its new ones.
    connect(rows, &QAbstractItemModel::modelReset, this, [this, s] { replaceRows(s); });
    connect(rows, &QAbstractItemModel::layoutChanged, this, [this, s] { replaceRows(s); });
    connect(rows, &QAbstractItemModel::rowsMoved, this, [this, s] { replaceRows(s); });
    connect(rows, &QAbstractItemModel::dataChanged, this,
        [this, s](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &listRoles) {
            const Section &section = m_sections.at(s);
            if (!section.shown || section.count == 0)
                return;
            // Clamped to the rows announced so far. Example: a change to list rows 2..9 with a
            // count of 5 is passed on for rows 2..4.
            const int first = std::max(topLeft.row(), 0);
            const int last = std::min(bottomRight.row(), section.count - 1);
            if (first > last)
                return;
            QList<int> roles;
            for (auto it = section.roles.cbegin(); it != section.roles.cend(); ++it)
                if (listRoles.contains(it.value()))
                    roles.append(it.key());
            // An empty role list means every role and is passed on empty; a non-empty list that
            // contains none of the roles known here is dropped.
            if (!listRoles.isEmpty() && roles.isEmpty())
                return;
            const int base = firstRow(s) + 1;
            emit dataChanged(index(base + first), index(base + last), roles);
        });
}

void TeammatesPageRows::replaceRows(int s)
{
    Section &section = m_sections[s];
    const int fresh = section.rows ? section.rows->rowCount() : 0;
    // A hidden section only takes the new count, so showing it later inserts the right number of
    // rows.
    if (!section.shown) {
        section.count = fresh;
        return;
    }
    const int base = firstRow(s) + 1;
    if (section.count > 0) {
        // Removing and then inserting this section's rows, instead of resetting the whole model,
        // leaves the rows of the other sections in place.
        beginRemoveRows({}, base, base + section.count - 1);
        section.count = 0;
        endRemoveRows();
    }
    if (fresh > 0) {
        beginInsertRows({}, base, base + fresh - 1);
        section.count = fresh;
        endInsertRows();
    }
}

void TeammatesPageRows::setSectionShown(int s, bool shown)
{
    if (s < 0 || s >= m_sections.size() || m_sections.at(s).shown == shown)
        return;
    Section &section = m_sections[s];
    if (shown) {
        // The range covers the heading plus count list rows. Example: a heading at row 7 with 3
        // invites inserts rows 7..10.
        section.count = section.rows ? section.rows->rowCount() : 0;
        const int first = firstRow(s);
        beginInsertRows({}, first, first + section.count);
        // The flag changes between begin and end, so rowCount and data already describe the new
        // state when endInsertRows is processed.
        section.shown = true;
        endInsertRows();
    } else {
        const int first = firstRow(s);
        beginRemoveRows({}, first, first + section.count);
        section.shown = false;
        endRemoveRows();
    }
}

int TeammatesPageRows::sectionSize(int s) const
{
    const Section &section = m_sections.at(s);
    return section.shown ? 1 + section.count : 0;
}

// The heading's row is the sum of the sizes of the sections before it. Example: sizes 1, 4 and 0
// put the heading of section 3 at row 5.
int TeammatesPageRows::firstRow(int s) const
{
    int row = 0;
    for (int i = 0; i < s; ++i)
        row += sectionSize(i);
    return row;
}

// Example: with section sizes 1 and 4, row 3 leaves 2 after section 0, which falls inside section
// 1 as list row 1; row 1 leaves 0, which is section 1's heading (-1). Hidden sections have size 0
// and are passed over.
std::pair<int, int> TeammatesPageRows::locate(int row) const
{
    for (int s = 0; s < m_sections.size(); ++s) {
        const int size = sectionSize(s);
        if (row < size)
            return { s, row - 1 };
        row -= size;
    }
    return { -1, -1 };
}

int TeammatesPageRows::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    int rows = 0;
    for (int s = 0; s < m_sections.size(); ++s)
        rows += sectionSize(s);
    return rows;
}

QVariant TeammatesPageRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const auto [s, listRow] = locate(index.row());
    if (s < 0)
        return {};
    const Section &section = m_sections.at(s);
    if (role == KindRole)
        return listRow < 0 ? section.headingKind : section.rowKind;
    const auto listRole = section.roles.constFind(role);
    // A heading row, a role the section's list lacks, or a row past the list's current end gives
    // an empty value.
    if (listRow < 0 || listRole == section.roles.cend() || !section.rows
        || listRow >= section.rows->rowCount())
        return {};
    return section.rows->data(section.rows->index(listRow, 0), *listRole);
}

QHash<int, QByteArray> TeammatesPageRows::roleNames() const
{
    return m_roleNames;
}

} // namespace tw::agents
