/*
 * Exposes the static sidebarEntries list to QML as a flat list model with named roles. It adds two
 * derived roles: whether a row begins its group and whether its group is open. Only the open state
 * can change; setGroupsOpen updates it and tells views which role changed.
 */
#include "frame/layout/SidebarEntryModel.h"

#include "frame/layout/SidebarEntries.h"

namespace tw::frame {

namespace {
// Scoped names: in a unity build this file shares a translation unit with `Page`.
enum class SidebarRole {
    // The roles start above Qt::UserRole, so they never clash with Qt's built-in roles.
    Group = Qt::UserRole + 1,
    Label,
    Page,
    Icon,
    Shortcut,
    Tooltip,
    FirstOfGroup,
    GroupOpen,
};
}

SidebarEntryModel::SidebarEntryModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void SidebarEntryModel::setGroupsOpen(bool workspaceOpen, bool personalOpen)
{
    if (workspaceOpen == m_workspaceOpen && personalOpen == m_personalOpen)
        return;
    m_workspaceOpen = workspaceOpen;
    m_personalOpen = personalOpen;
    // Every row is reported because either group may have flipped, but only the GroupOpen role is
    // named, so views refresh just that.
    emit dataChanged(index(0), index(rowCount() - 1), { int(SidebarRole::GroupOpen) });
}

int SidebarEntryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(sidebarEntries().size());
}

QVariant SidebarEntryModel::data(const QModelIndex &index, int role) const
{
    const QList<SidebarEntry> &entries = sidebarEntries();
    if (!index.isValid() || index.row() >= entries.size())
        return {};
    const SidebarEntry &entry = entries.at(index.row());
    if (role == Qt::DisplayRole)
        return entry.label;
    switch (SidebarRole(role)) {
    case SidebarRole::Label:
        return entry.label;
    case SidebarRole::Group:
        return entry.group;
    case SidebarRole::Page:
        return int(entry.page);
    case SidebarRole::Icon:
        return entry.icon;
    case SidebarRole::Shortcut:
        return shortcutLabel(entry.keys);
    case SidebarRole::Tooltip:
        return entryTooltip(entry);
    case SidebarRole::FirstOfGroup:
        // Row 0 always starts a group; after that, a change of group name does, so Overview (after
        // Home) is first of Workspace and Projects is not.
        return index.row() == 0 || entries.at(index.row() - 1).group != entry.group;
    case SidebarRole::GroupOpen:
        // Home's empty group has no toggle and always reads as open.
        return entry.group == QLatin1String("Workspace") ? m_workspaceOpen
            : entry.group == QLatin1String("Personal")   ? m_personalOpen
                                                         : true;
    }
    return {};
}

QHash<int, QByteArray> SidebarEntryModel::roleNames() const
{
    const auto role = [](SidebarRole r) { return int(r); };
    return { { role(SidebarRole::Group), "group" }, { role(SidebarRole::Label), "label" },
        { role(SidebarRole::Page), "page" }, { role(SidebarRole::Icon), "icon" },
        { role(SidebarRole::Shortcut), "shortcut" }, { role(SidebarRole::Tooltip), "tooltip" },
        { role(SidebarRole::FirstOfGroup), "firstOfGroup" }, { role(SidebarRole::GroupOpen), "groupOpen" } };
}

} // namespace tw::frame
