#pragma once

#include <QObject>
#include <QString>

namespace tw::stores {
class Stores;
}

namespace tw::frame {

class LayoutServices;

// What the main layout starts and stops with its own visibility: the vault watcher on the vault
// path and the periodic sync for as long as it is shown, and, the first time it appears in the
// process, the resumption of the agent tasks that were in flight when the application last quit.
class LayoutActivity : public QObject {
    Q_OBJECT
public:
    LayoutActivity(stores::Stores &stores, LayoutServices &services, QObject *parent = nullptr);
    ~LayoutActivity() override;

    bool isShown() const { return m_shown; }
    // Called with true when the layout appears and false when it goes (sign-out, workspace lost).
    void setShown(bool shown);

private:
    void start();
    void stop();

    stores::Stores &m_stores;
    LayoutServices &m_services;
    bool m_shown = false;
    bool m_resumed = false;
    QString m_watchedPath; // empty while no watcher runs
};

} // namespace tw::frame
