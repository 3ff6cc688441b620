#include "frame/layout/SidebarEntryModel.h"

#include "frame/layout/SidebarEntries.h"

namespace tw::frame {

namespace {
enum SidebarRole {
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
    emit dataChanged(index(0), index(rowCount() - 1), { GroupOpen });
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
    switch (role) {
    case Qt::DisplayRole:
    case Label:
        return entry.label;
    case Group:
        return entry.group;
    case Page:
        return int(entry.page);
    case Icon:
        return entry.icon;
    case Shortcut:
        return shortcutLabel(entry.keys);
    case Tooltip:
        return entryTooltip(entry);
    case FirstOfGroup:
        return index.row() == 0 || entries.at(index.row() - 1).group != entry.group;
    case GroupOpen:
        return entry.group == QLatin1String("Workspace") ? m_workspaceOpen
            : entry.group == QLatin1String("Personal")   ? m_personalOpen
                                                         : true;
    default:
        return {};
    }
}

QHash<int, QByteArray> SidebarEntryModel::roleNames() const
{
    return { { Group, "group" }, { Label, "label" }, { Page, "page" }, { Icon, "icon" },
        { Shortcut, "shortcut" }, { Tooltip, "tooltip" }, { FirstOfGroup, "firstOfGroup" },
        { GroupOpen, "groupOpen" } };
}

} // namespace tw::frame
