/*
 * Holds the fixed sidebar list and the text shown for entry shortcuts. Rows of one group sit next
 * to each other, which the sidebar model relies on to find each group's first row. The key letters
 * match the Ctrl+Shift cases in shortcutAction, and an empty key means no shortcut label and no
 * tooltip suffix.
 */
#include "frame/layout/SidebarEntries.h"

namespace tw::frame {

const QList<SidebarEntry> &sidebarEntries()
{
    // Built on the first call and shared afterwards; the order here is the display order, from top
    // to bottom.
    static const QList<SidebarEntry> entries {
        { QString(), QStringLiteral("Home"), PageKind::Dashboard, QStringLiteral("house"),
            QStringLiteral("H") },
        { QStringLiteral("Workspace"), QStringLiteral("Overview"), PageKind::Overview, QStringLiteral("grid"),
            QStringLiteral("O") },
        { QStringLiteral("Workspace"), QStringLiteral("Projects"), PageKind::Projects,
            QStringLiteral("folder"), QStringLiteral("P") },
        { QStringLiteral("Workspace"), QStringLiteral("Docs"), PageKind::Docs, QStringLiteral("notebook"),
            QStringLiteral("D") },
        { QStringLiteral("Workspace"), QStringLiteral("Business"), PageKind::BusinessContext,
            QStringLiteral("building"), QStringLiteral("B") },
        { QStringLiteral("Workspace"), QStringLiteral("Flows"), PageKind::FlowTemplates,
            QStringLiteral("arrows"), QStringLiteral("W") },
        { QStringLiteral("Workspace"), QStringLiteral("Areas"), PageKind::Areas, QStringLiteral("grid"),
            QString() },
        { QStringLiteral("Workspace"), QStringLiteral("Teammates"), PageKind::Teammates,
            QStringLiteral("people"), QStringLiteral("T") },
        { QStringLiteral("Personal"), QStringLiteral("My docs"), PageKind::PersonalDocs,
            QStringLiteral("notebook"), QString() },
        { QStringLiteral("Personal"), QStringLiteral("My projects"), PageKind::PersonalProjects,
            QStringLiteral("folder"), QString() },
        { QStringLiteral("Personal"), QStringLiteral("My tasks"), PageKind::PersonalTasks,
            QStringLiteral("lock"), QString() },
    };
    return entries;
}

QString shortcutLabel(const QString &keys)
{
    // Entries without a shortcut, such as Areas, get an empty label instead of a bare modifier
    // prefix.
    if (keys.isEmpty())
        return {};
#ifdef Q_OS_MACOS
    return QStringLiteral("⌘⇧") + keys;
#else
    return QStringLiteral("Ctrl+Shift+") + keys;
#endif
}

QString entryTooltip(const SidebarEntry &entry)
{
    if (entry.keys.isEmpty())
        return entry.label;
    // For Docs with the key "D" this gives "Docs (Ctrl+Shift+D)" outside macOS.
    return entry.label + QStringLiteral(" (") + shortcutLabel(entry.keys) + QLatin1Char(')');
}

} // namespace tw::frame
