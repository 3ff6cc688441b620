#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace tw::host {
class FileService;
}
namespace tw::stores {
class VaultStore;
}

namespace tw::frame {

// The vault setup screen: step "pick" (the path, proposed as the default vault path) and step
// "scaffolding" while the vault's folders are made. On success the path is stored and the setup
// completed, which lets the gate chain move on; on failure the pick step returns with the error.
class VaultSetupViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application context")
    Q_PROPERTY(QString step READ step NOTIFY changed)
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY changed)
    Q_PROPERTY(QString pathLabel READ pathLabel NOTIFY changed)
    Q_PROPERTY(bool editing READ editing WRITE setEditing NOTIFY changed)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    VaultSetupViewModel(stores::VaultStore &vault, host::FileService &files, QObject *parent = nullptr);

    QString step() const { return m_scaffolding ? QStringLiteral("scaffolding") : QStringLiteral("pick"); }
    QString path() const { return m_path; }
    void setPath(const QString &path);
    // What the path button shows: the path, or "…" when it is empty.
    QString pathLabel() const;
    bool editing() const { return m_editing; }
    void setEditing(bool editing);
    bool canCreate() const { return !m_scaffolding && !m_path.trimmed().isEmpty(); }
    QString error() const { return m_error; }

    Q_INVOKABLE void create();

    // The typed path as a folder path: trimmed, with a leading "~" standing for the home folder.
    static QString resolvePath(const QString &typed);

signals:
    void changed();

private:
    stores::VaultStore &m_vault;
    host::FileService &m_files;
    QString m_path;
    bool m_editing = false;
    bool m_scaffolding = false;
    QString m_error;
};

} // namespace tw::frame
