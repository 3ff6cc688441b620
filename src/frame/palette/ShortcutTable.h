#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tw::frame {

// One row of the shortcut sheet: what the keys do and the key caps to press, in order.
struct ShortcutRow {
    QString group;
    QString label;
    QStringList keys;

    bool operator==(const ShortcutRow &) const = default;
};

// How the platform names the modifier keys: the Command and Shift symbols on macOS, the words
// elsewhere (where the same bindings use Ctrl).
enum class KeyLabels { Mac, Words };
KeyLabels platformKeyLabels();

// Every shortcut the sheet lists, group by group: the main layout's bindings, the block editor's
// own keys and the sheet's own.
QList<ShortcutRow> shortcutTable(KeyLabels labels);

// The rows whose label or group title contains `filter` (trimmed), ignoring case; every row for
// an empty filter.
QList<ShortcutRow> filterShortcuts(const QList<ShortcutRow> &rows, const QString &filter);

} // namespace tw::frame
