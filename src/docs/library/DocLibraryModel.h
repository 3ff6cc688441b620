#pragma once

#include "docs/library/DocFileJobs.h"
#include "docs/library/DocOperations.h"
#include "model/stores/Stores.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tw::docs {

// The docs library of one scope ("workspace" or "personal"): the scope folder's documents as
// cards, newest first, read again whenever DocsVersion, the vault path, the active workspace or
// the scope changes. With search text, workspace cards are those the index's full-text search
// finds; in personal scope, without an open index, or when the search fails, those whose title or
// preview holds the text. Roles: filePath, title, preview, timeText, tags (the first two).
class DocLibraryModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY inputsChanged)
    Q_PROPERTY(QString scope READ scope WRITE setScope NOTIFY inputsChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY inputsChanged)
    Q_PROPERTY(bool available READ available NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY stateChanged)
    Q_PROPERTY(QString newLabel READ newLabel NOTIFY inputsChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY stateChanged)
    Q_PROPERTY(QString emptyHint READ emptyHint NOTIFY stateChanged)
    Q_PROPERTY(bool creating READ creating NOTIFY stateChanged)

public:
    enum Role { FilePathRole = Qt::UserRole + 1, TitleRole, PreviewRole, TimeTextRole, TagsRole };

    explicit DocLibraryModel(QObject *parent = nullptr);
    ~DocLibraryModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    QString scope() const { return m_scope; }
    void setScope(const QString &scope);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    bool available() const;
    bool loading() const { return m_loading; }
    QString newLabel() const;
    QString emptyTitle() const;
    QString emptyHint() const;
    bool creating() const { return m_creating; }

    // Whether a read or search is still to come (tests and benchmarks wait on it).
    bool isBusy() const { return m_loading || m_reloadScheduled || m_searching; }
    const QList<DocCard> &shown() const { return m_shown; }

    // Writes untitled-{ms}.md in the folder and asks to open it; a second press while one is
    // being made does nothing.
    Q_INVOKABLE void newDoc();

signals:
    void inputsChanged();
    void stateChanged();
    void navigateRequested(const QString &kind, const QVariantMap &params);

private:
    void scheduleReload();
    void reload();
    void applySearch();
    void show(const QList<DocCard> &cards);
    QList<DocCard> filterByText(const QString &text) const;

    QPointer<stores::Stores> m_stores;
    std::unique_ptr<DocOperations> m_ops;
    QString m_scope = kWorkspaceScope;
    QString m_searchText;
    bool m_loading = false;
    bool m_reloadScheduled = false;
    bool m_searching = false;
    bool m_creating = false;
    int m_generation = 0;
    int m_searchGeneration = 0;
    QList<DocCard> m_all;
    QList<DocCard> m_shown;
};

} // namespace tw::docs
