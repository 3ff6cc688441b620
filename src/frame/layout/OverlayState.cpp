/*
 * Holds the open or closed state of the layout's overlays and the new-task dialog's presets, and
 * works out the new task's default run from the page NavigationModel shows and the runs in the
 * stores. Every setter emits the one changed signal, which all properties share, and page changes
 * emit it too so newTaskRunId is read again.
 */
#include "frame/layout/OverlayState.h"

#include "frame/layout/NavigationModel.h"
#include "model/stores/Stores.h"

namespace tw::frame {

OverlayState::OverlayState(const NavigationModel &navigation, stores::Stores &stores, QObject *parent)
    : QObject(parent)
    , m_navigation(navigation)
    , m_stores(stores)
{
    // The new task's default run follows the page shown.
    connect(&navigation, &NavigationModel::pageChanged, this, &OverlayState::changed);
}

void OverlayState::reset()
{
    m_notificationsOpen = m_paletteOpen = m_shortcutSheetOpen = m_newTaskOpen = false;
    m_newTaskStatus.clear();
    m_newTaskDestination.clear();
    emit changed();
}

void OverlayState::set(bool &member, bool value)
{
    // Only a real change emits, so writing a property from QML with its current value triggers no
    // update.
    if (member == value)
        return;
    member = value;
    emit changed();
}

void OverlayState::setNotificationsOpen(bool value)
{
    set(m_notificationsOpen, value);
}

void OverlayState::setPaletteOpen(bool value)
{
    set(m_paletteOpen, value);
}

void OverlayState::setShortcutSheetOpen(bool value)
{
    set(m_shortcutSheetOpen, value);
}

void OverlayState::openNewTask(const QString &status, const QString &destination)
{
    m_newTaskOpen = true;
    m_newTaskStatus = status;
    m_newTaskDestination = destination;
    emit changed();
}

void OverlayState::openNewTaskWith(const QVariantMap &presets)
{
    // A missing key gives an empty string, the same as leaving that argument out of openNewTask.
    openNewTask(presets.value(QStringLiteral("defaultStatus")).toString(),
        presets.value(QStringLiteral("defaultDestination")).toString());
}

void OverlayState::closeNewTask()
{
    m_newTaskOpen = false;
    m_newTaskStatus.clear();
    m_newTaskDestination.clear();
    emit changed();
}

QString OverlayState::newTaskRunId() const
{
    const Page &page = m_navigation.currentPage();
    if (page.kind == PageKind::FlowRun)
        return page.runId;
    if (page.kind == PageKind::Project) {
        // Takes the first run, in the runs store's order, whose project matches; a project with no
        // runs falls through to an empty id.
        for (const model::FlowRun &run : m_stores.runs().runs()) {
            if (run.projectId == page.projectId)
                return run.id;
        }
    }
    return {};
}

} // namespace tw::frame
