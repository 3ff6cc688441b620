#pragma once

#include "model/stores/Stores.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tw::projects {

// A document of a workspace's Docs folder that names a project in its header.
struct ProjectDoc {
    QString filePath;
    QString title;
    QString preview;
    bool operator==(const ProjectDoc &) const = default;
};

// The documents directly in `docsFolder` whose header names `projectId`, sorted by title. A
// file that cannot be read is skipped; a folder that cannot be listed gives nothing. Synchronous,
// for a worker thread.
std::optional<QList<ProjectDoc>> readProjectDocs(const QString &docsFolder, const QString &projectId);

// The project page's "Docs" tab (roles filePath, title, preview). The list is read on the
// stores' file worker and read again when the project, the vault, the workspace or the
// documents version changes; a failed listing keeps the list as it was. createDoc() writes a new
// "Untitled" note naming the project and reports it with docCreated().
class ProjectDocsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY inputsChanged)
    Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY inputsChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool creating READ creating NOTIFY creatingChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY inputsChanged)
public:
    enum Role { FilePathRole = Qt::UserRole + 1, TitleRole, PreviewRole };

    explicit ProjectDocsModel(QObject *parent = nullptr);

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    QString projectId() const { return m_projectId; }
    void setProjectId(const QString &projectId);
    int count() const { return int(m_docs.size()); }
    bool creating() const { return m_creating; }
    bool canCreate() const { return docsFolder().has_value(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Writes {workspace folder}/Docs/untitled-{ms}.md; docCreated(path) once it is on disk.
    Q_INVOKABLE void createDoc();

signals:
    void inputsChanged();
    void countChanged();
    void creatingChanged();
    void docCreated(const QString &filePath);

private:
    // The Docs folder of the project's workspace (the active one for a personal project).
    std::optional<QString> docsFolder() const;
    QString workspaceIdForDocs() const;
    void reload();
    void setDocs(const QList<ProjectDoc> &docs);

    QPointer<stores::Stores> m_stores;
    QString m_projectId;
    QList<ProjectDoc> m_docs;
    quint64 m_generation = 0; // answers of earlier reads are dropped
    bool m_creating = false;
};

} // namespace tw::projects
