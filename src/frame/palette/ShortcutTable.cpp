/*
 * Defines the fixed list of shortcuts that the shortcut sheet shows, and the filter over it. The
 * table comes from a single key-label choice, so the platform changes only the modifier names,
 * never the rows or their order. filterShortcuts keeps that order, and the sheet model relies on
 * it to place group headers.
 */
#include "frame/palette/ShortcutTable.h"

namespace tw::frame {

// Decided at compile time: macOS builds get the symbols and every other build gets the words.
KeyLabels platformKeyLabels()
{
#ifdef Q_OS_MACOS
    return KeyLabels::Mac;
#else
    return KeyLabels::Words;
#endif
}

// Returns the rows grouped in the order listed; "Tasks" and "General" hold one row each. Editor
// rows for typed markers list the marker followed by Space or the return symbol instead of a
// modifier.
QList<ShortcutRow> shortcutTable(KeyLabels labels)
{
    const bool mac = labels == KeyLabels::Mac;
    // Only these two caps depend on the platform. Letters, "Space" and the typed markers are the
    // same on both.
    const QString cmd = mac ? QStringLiteral("⌘") : QStringLiteral("Ctrl");
    const QString shift = mac ? QStringLiteral("⇧") : QStringLiteral("Shift");
    const QString space = QStringLiteral("Space");
    const QString navigation = QStringLiteral("Navigation");
    const QString editor = QStringLiteral("Editor");
    // The layout has no "go back" key (the header's back button does that), so no row names one.
    return {
        { navigation, QStringLiteral("Command palette"), { cmd, QStringLiteral("K") } },
        { navigation, QStringLiteral("Home"), { cmd, shift, QStringLiteral("H") } },
        { navigation, QStringLiteral("Overview"), { cmd, shift, QStringLiteral("O") } },
        { navigation, QStringLiteral("Projects"), { cmd, shift, QStringLiteral("P") } },
        { navigation, QStringLiteral("Flows"), { cmd, shift, QStringLiteral("W") } },
        { navigation, QStringLiteral("Docs"), { cmd, shift, QStringLiteral("D") } },
        { navigation, QStringLiteral("Business context"), { cmd, shift, QStringLiteral("B") } },
        { navigation, QStringLiteral("Teammates"), { cmd, shift, QStringLiteral("T") } },
        { navigation, QStringLiteral("Settings"), { cmd, QStringLiteral(",") } },
        { navigation, QStringLiteral("Toggle sidebar"), { cmd, QStringLiteral("[") } },
        { QStringLiteral("Tasks"), QStringLiteral("New task"), { cmd, QStringLiteral("T") } },
        { editor, QStringLiteral("Bold"), { cmd, QStringLiteral("B") } },
        { editor, QStringLiteral("Italic"), { cmd, QStringLiteral("I") } },
        { editor, QStringLiteral("Underline"), { cmd, QStringLiteral("U") } },
        { editor, QStringLiteral("Strikethrough"), { cmd, shift, QStringLiteral("S") } },
        { editor, QStringLiteral("Inline code"), { cmd, QStringLiteral("E") } },
        { editor, QStringLiteral("Heading 1"), { QStringLiteral("#"), space } },
        { editor, QStringLiteral("Heading 2"), { QStringLiteral("##"), space } },
        { editor, QStringLiteral("Heading 3"), { QStringLiteral("###"), space } },
        { editor, QStringLiteral("Bullet list"), { QStringLiteral("-"), space } },
        { editor, QStringLiteral("Numbered list"), { QStringLiteral("1."), space } },
        { editor, QStringLiteral("To-do list"), { QStringLiteral("[]"), space } },
        { editor, QStringLiteral("Blockquote"), { QStringLiteral("\""), space } },
        { editor, QStringLiteral("Code block"), { QStringLiteral("```"), QStringLiteral("↵") } },
        { editor, QStringLiteral("Wikilink"),
            { QStringLiteral("[["), QStringLiteral("title"), QStringLiteral("]]") } },
        { editor, QStringLiteral("Undo"), { cmd, QStringLiteral("Z") } },
        { editor, QStringLiteral("Redo"), { cmd, shift, QStringLiteral("Z") } },
        { QStringLiteral("General"), QStringLiteral("Keyboard shortcuts"), { cmd, QStringLiteral("/") } },
    };
}

QList<ShortcutRow> filterShortcuts(const QList<ShortcutRow> &rows, const QString &filter)
{
    // Trimmed, so a filter of only spaces lists every row.
    const QString f = filter.trimmed();
    if (f.isEmpty())
        return rows;
    QList<ShortcutRow> kept;
    for (const ShortcutRow &row : rows) {
        // The group title is searched as well, so "editor" keeps every Editor row. Key caps are
        // not searched, so a filter such as "ctrl" matches no row.
        if (row.label.contains(f, Qt::CaseInsensitive) || row.group.contains(f, Qt::CaseInsensitive))
            kept.append(row);
    }
    return kept;
}

} // namespace tw::frame
