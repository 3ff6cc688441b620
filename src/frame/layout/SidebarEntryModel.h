#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace tw::frame {

// The sidebar's navigation list as rows with roles: each entry's group, label, page, icon,
// shortcut and tooltip, whether it starts its group (a divider and the group's header go above
// it) and whether its group is open. The open groups come from the layout's sidebar state.
class SidebarEntryModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the layout view model")
public:
    explicit SidebarEntryModel(QObject *parent = nullptr);

    // The "Workspace" and "Personal" groups' open state; rows say so through `groupOpen`.
    void setGroupsOpen(bool workspaceOpen, bool personalOpen);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    bool m_workspaceOpen = true;
    bool m_personalOpen = true;
};

} // namespace tw::frame
