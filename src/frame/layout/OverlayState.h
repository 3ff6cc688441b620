#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tw::stores {
class Stores;
}

namespace tw::frame {

class NavigationModel;

// Which of the layout's overlays are open: the notifications panel, the command palette, the
// shortcut sheet and the new-task dialog with its presets. Each opens over whatever page shows.
class OverlayState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the layout view model")
    Q_PROPERTY(bool notificationsOpen READ notificationsOpen WRITE setNotificationsOpen NOTIFY changed)
    Q_PROPERTY(bool paletteOpen READ paletteOpen WRITE setPaletteOpen NOTIFY changed)
    Q_PROPERTY(bool shortcutSheetOpen READ shortcutSheetOpen WRITE setShortcutSheetOpen NOTIFY changed)
    Q_PROPERTY(bool newTaskOpen READ newTaskOpen NOTIFY changed)
    Q_PROPERTY(QString newTaskStatus READ newTaskStatus NOTIFY changed)
    Q_PROPERTY(QString newTaskDestination READ newTaskDestination NOTIFY changed)
    Q_PROPERTY(QString newTaskRunId READ newTaskRunId NOTIFY changed)

public:
    OverlayState(const NavigationModel &navigation, stores::Stores &stores, QObject *parent = nullptr);

    // Everything closed.
    void reset();

    bool notificationsOpen() const { return m_notificationsOpen; }
    void setNotificationsOpen(bool value);
    bool paletteOpen() const { return m_paletteOpen; }
    void setPaletteOpen(bool value);
    bool shortcutSheetOpen() const { return m_shortcutSheetOpen; }
    void setShortcutSheetOpen(bool value);
    bool newTaskOpen() const { return m_newTaskOpen; }
    QString newTaskStatus() const { return m_newTaskStatus; }
    QString newTaskDestination() const { return m_newTaskDestination; }
    // The run a new task goes to by default: the run shown, or the first run of the project shown.
    QString newTaskRunId() const;

    Q_INVOKABLE void openNewTask(const QString &status = {}, const QString &destination = {});
    // The same from a page's presets ({defaultStatus, defaultDestination}).
    Q_INVOKABLE void openNewTaskWith(const QVariantMap &presets);
    Q_INVOKABLE void closeNewTask();

signals:
    void changed();

private:
    void set(bool &member, bool value);

    const NavigationModel &m_navigation;
    stores::Stores &m_stores;
    bool m_notificationsOpen = false;
    bool m_paletteOpen = false;
    bool m_shortcutSheetOpen = false;
    bool m_newTaskOpen = false;
    QString m_newTaskStatus;
    QString m_newTaskDestination;
};

} // namespace tw::frame
