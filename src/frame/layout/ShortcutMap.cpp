#include "frame/layout/ShortcutMap.h"

namespace tw::frame {

ShortcutAction shortcutAction(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad flag only says where the key sits; it does not change the combination.
    const Qt::KeyboardModifiers relevant = modifiers & ~Qt::KeypadModifier;
    const bool shift = relevant.testFlag(Qt::ShiftModifier);
    if ((relevant & ~Qt::ShiftModifier) != Qt::ControlModifier)
        return ShortcutAction::None;

    // With Shift held some layouts report the shifted symbol instead of the key.
    if (key == Qt::Key_BracketLeft || key == Qt::Key_BraceLeft)
        return ShortcutAction::ToggleSidebar;
    if (!shift) {
        switch (key) {
        case Qt::Key_K:
            return ShortcutAction::TogglePalette;
        case Qt::Key_T:
            return ShortcutAction::NewTask;
        case Qt::Key_Comma:
            return ShortcutAction::OpenSettings;
        case Qt::Key_Slash:
            return ShortcutAction::ToggleShortcutSheet;
        default:
            return ShortcutAction::None;
        }
    }
    switch (key) {
    case Qt::Key_H:
        return ShortcutAction::GoDashboard;
    case Qt::Key_O:
        return ShortcutAction::GoOverview;
    case Qt::Key_P:
        return ShortcutAction::GoProjects;
    case Qt::Key_W:
        return ShortcutAction::GoWorkflows;
    case Qt::Key_T:
        return ShortcutAction::GoTeammates;
    case Qt::Key_D:
        return ShortcutAction::GoDocs;
    case Qt::Key_B:
        return ShortcutAction::GoBusiness;
    default:
        return ShortcutAction::None;
    }
}

} // namespace tw::frame
