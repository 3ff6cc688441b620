#pragma once

#include "model/stores/Stores.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace tw::projects {

// "My projects" picks up personal projects made outside the app: when the page opens, every
// folder of Personal/Projects holding a project file named after it whose id no project has
// becomes a personal project, added to the store and saved to the index. The folder is read on
// the stores' file worker; the scan belongs to the page, so leaving the page (destroying the
// scan) drops an answer still on its way and nothing more is added.
class PersonalProjectScan : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY storesChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
public:
    using QObject::QObject;

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool running() const { return m_running; }

    void classBegin() override { m_settingUp = true; }
    void componentComplete() override;

    // Reads the folder and adds what it finds; a scan already running is not started twice.
    Q_INVOKABLE void scan();

signals:
    void storesChanged();
    void enabledChanged();
    void runningChanged();
    // The projects it added, once they are in the store (none: an empty list).
    void finished(const QStringList &addedIds);

private:
    void adopt(const QList<model::Project> &found);

    QPointer<stores::Stores> m_stores;
    bool m_enabled = true;
    bool m_running = false;
    bool m_settingUp = false;
};

} // namespace tw::projects
