#pragma once

#include "frame/layout/PageKind.h"

#include <QList>
#include <QString>

namespace tw::frame {

// One entry of the sidebar's navigation list.
struct SidebarEntry {
    QString group; // "" (Home), "Workspace" or "Personal"
    QString label;
    PageKind page; // the page it opens
    QString icon;
    QString keys; // the shortcut's letter with Shift held ("H"), "" when it has none
};

// The navigation list from top to bottom.
const QList<SidebarEntry> &sidebarEntries();

// "⌘⇧H" on macOS, "Ctrl+Shift+H" elsewhere; "" when `keys` is empty.
QString shortcutLabel(const QString &keys);

// The collapsed entry's tooltip: "Label (⌘⇧H)", or the label alone without a shortcut.
QString entryTooltip(const SidebarEntry &entry);

} // namespace tw::frame
