#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tw::cloud {
class BackendClient;
}
namespace tw::stores {
class WorkspaceStore;
}

namespace tw::frame {

// The sidebar's "New workspace" and "Join a workspace" dialogs: one field, a request to the
// backend, then the workspace is added (and made active). Failures stay in the dialog.
class WorkspaceDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the layout view model")
    Q_PROPERTY(QString mode READ mode NOTIFY changed) // "create" or "join"
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
public:
    WorkspaceDialogModel(const QString &mode, cloud::BackendClient *backend,
        stores::WorkspaceStore &workspaces, QObject *parent = nullptr);

    QString mode() const { return m_mode; }
    QString text() const { return m_text; }
    void setText(const QString &text);
    QString error() const { return m_error; }
    bool busy() const { return m_busy; }
    bool canSubmit() const { return !m_busy && !m_text.trimmed().isEmpty(); }

    Q_INVOKABLE void submit();
    // Clears the field and the error; called whenever the dialog closes.
    Q_INVOKABLE void reset();

signals:
    void changed();
    void finished();

private:
    QString m_mode;
    cloud::BackendClient *m_backend;
    stores::WorkspaceStore &m_workspaces;
    QString m_text;
    QString m_error;
    bool m_busy = false;
};

} // namespace tw::frame
