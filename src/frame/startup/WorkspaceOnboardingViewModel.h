#pragma once

#include "model/records/Clock.h"
#include "model/records/Workspace.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace tw::cloud {
class BackendClient;
}
namespace tw::host {
class FileService;
}
namespace tw::stores {
class VaultStore;
class WorkspaceStore;
}

namespace tw::frame {

// The workspace onboarding screen: views "choose", "create" and "join". A created or joined
// workspace gets its folders and welcome note in the vault and is then added to the store, which
// makes it active and lets the gate chain show the main layout.
class WorkspaceOnboardingViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application context")
    Q_PROPERTY(QString view READ view NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY changed)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)
    Q_PROPERTY(bool canJoin READ canJoin NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    WorkspaceOnboardingViewModel(cloud::BackendClient &backend, stores::VaultStore &vault,
        stores::WorkspaceStore &workspaces, host::FileService &files, const model::Clock &clock,
        QObject *parent = nullptr);

    QString view() const { return m_view; }
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString description() const { return m_description; }
    void setDescription(const QString &description);
    QString code() const { return m_code; }
    // Kept in upper case, as typed.
    void setCode(const QString &code);
    bool busy() const { return m_busy; }
    bool canCreate() const { return !m_busy && !m_name.trimmed().isEmpty(); }
    bool canJoin() const { return !m_busy && !m_code.trimmed().isEmpty(); }
    QString error() const { return m_error; }

    Q_INVOKABLE void showCreate();
    Q_INVOKABLE void showJoin();
    Q_INVOKABLE void back();
    Q_INVOKABLE void create();
    Q_INVOKABLE void join();

signals:
    void changed();

private:
    void showView(const QString &view);
    void finishWith(const model::Workspace &workspace);

    cloud::BackendClient &m_backend;
    stores::VaultStore &m_vault;
    stores::WorkspaceStore &m_workspaces;
    host::FileService &m_files;
    const model::Clock &m_clock;
    QString m_view = QStringLiteral("choose");
    QString m_name;
    QString m_description;
    QString m_code;
    bool m_busy = false;
    QString m_error;
};

} // namespace tw::frame
