/*
 * Holds the fixed sidebar entry list and derives tooltips and highlighting from it. The list is
 * built once and shared by reference. entryHighlighted maps detail pages (project, doc, area,
 * teammate) to the list entry they belong to. For docs it uses isPersonalDocPath; for projects it
 * uses the caller's flag.
 */
#include "frame/SidebarEntries.h"

namespace tw::frame {

const QList<SidebarEntry> &sidebarEntries()
{
    // A function-local static, initialized once on first call (thread-safe in C++11), so every
    // caller sees the same list in the same order.
    static const QList<SidebarEntry> entries {
        { QString(), QStringLiteral("Home"), QStringLiteral("dashboard"), QStringLiteral("house"),
            QStringLiteral("H") },
        { QStringLiteral("Workspace"), QStringLiteral("Overview"), QStringLiteral("overview"),
            QStringLiteral("grid"), QStringLiteral("O") },
        { QStringLiteral("Workspace"), QStringLiteral("Projects"), QStringLiteral("projects"),
            QStringLiteral("folder"), QStringLiteral("P") },
        { QStringLiteral("Workspace"), QStringLiteral("Docs"), QStringLiteral("docs"),
            QStringLiteral("notebook"), QStringLiteral("D") },
        { QStringLiteral("Workspace"), QStringLiteral("Business"), QStringLiteral("business-context"),
            QStringLiteral("building"), QStringLiteral("B") },
        { QStringLiteral("Workspace"), QStringLiteral("Flows"), QStringLiteral("workflows"),
            QStringLiteral("arrows"), QStringLiteral("W") },
        { QStringLiteral("Workspace"), QStringLiteral("Areas"), QStringLiteral("areas"),
            QStringLiteral("grid"), QString() },
        { QStringLiteral("Workspace"), QStringLiteral("Teammates"), QStringLiteral("teammates"),
            QStringLiteral("people"), QStringLiteral("T") },
        { QStringLiteral("Personal"), QStringLiteral("My docs"), QStringLiteral("personal-docs"),
            QStringLiteral("notebook"), QString() },
        { QStringLiteral("Personal"), QStringLiteral("My projects"), QStringLiteral("personal-projects"),
            QStringLiteral("folder"), QString() },
        { QStringLiteral("Personal"), QStringLiteral("My tasks"), QStringLiteral("personal-tasks"),
            QStringLiteral("lock"), QString() },
    };
    return entries;
}

QString shortcutLabel(const QString &keys)
{
    // Entries without keys get no label, so entryTooltip shows only the bare label for them.
    if (keys.isEmpty())
        return {};
#ifdef Q_OS_MACOS
    // On macOS the modifiers are symbols: keys "P" gives "⌘⇧P"; elsewhere the same keys give
    // "Ctrl+Shift+P".
    return QStringLiteral("⌘⇧") + keys;
#else
    return QStringLiteral("Ctrl+Shift+") + keys;
#endif
}

QString entryTooltip(const SidebarEntry &entry)
{
    if (entry.keys.isEmpty())
        return entry.label;
    // Example: label "Projects" with keys "P" off macOS gives "Projects (Ctrl+Shift+P)".
    return entry.label + QStringLiteral(" (") + shortcutLabel(entry.keys) + QLatin1Char(')');
}

bool entryHighlighted(const QString &entryPage, const Page &current, bool personalProject)
{
    const QString &kind = current.page;
    // An exact kind match is checked first, so each list page highlights its own entry.
    if (kind == entryPage)
        return true;
    // A project page highlights the projects list of its scope; whether it is personal comes from
    // the caller.
    if (kind == QLatin1String("project"))
        return entryPage
            == (personalProject ? QLatin1String("personal-projects") : QLatin1String("projects"));
    // Docs decide by path: a path holding "/Personal/" highlights "personal-docs", any other path
    // highlights "docs".
    if (kind == QLatin1String("doc"))
        return entryPage
            == (isPersonalDocPath(current.filePath) ? QLatin1String("personal-docs") : QLatin1String("docs"));
    if (kind == QLatin1String("area"))
        return entryPage == QLatin1String("areas");
    if (kind == QLatin1String("teammate"))
        return entryPage == QLatin1String("teammates");
    // Any other kind without an exact match highlights no entry.
    return false;
}

} // namespace tw::frame
