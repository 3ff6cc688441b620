#pragma once

#include <Qt>

namespace tw::frame {

// What a key combination does in the main layout. Bound with Qt's Ctrl modifier, which is the
// Command key on macOS.
enum class ShortcutAction {
    None,
    ToggleSidebar,
    TogglePalette,
    NewTask,
    OpenSettings,
    ToggleShortcutSheet,
    GoDashboard,
    GoOverview,
    GoProjects,
    GoWorkflows,
    GoTeammates,
    GoDocs,
    GoBusiness,
};

// The action of `key` pressed with `modifiers`; None for anything else (⌘⇧K among them).
// Letters match in either case. Alt or a second platform modifier makes it no shortcut.
ShortcutAction shortcutAction(int key, Qt::KeyboardModifiers modifiers);

} // namespace tw::frame
