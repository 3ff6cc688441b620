#pragma once

#include "docs/context/ContextRowModel.h"
#include "docs/context/ContextSelection.h"
#include "model/records/Task.h"
#include "model/stores/Stores.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tw::docs {

// The context picker: which business-context, project and other vault files go to an agent with
// a task. Given the task's project and the skill's business-context dependencies (path prefixes
// such as "Business Context/company.md"), it reads the files through the stores' file worker and
// offers three groups: the business context, the project's files, and extra files found by
// search. `files()` is the chosen list, announced by filesChanged after every change; views embed
// ContextPicker.qml with this model.
class ContextPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY inputsChanged)
    Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY inputsChanged)
    Q_PROPERTY(QStringList bcDeps READ bcDeps WRITE setBcDeps NOTIFY inputsChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY selectionChanged)
    Q_PROPERTY(bool businessOn READ businessOn WRITE setBusinessOn NOTIFY selectionChanged)
    Q_PROPERTY(bool businessLoading READ businessLoading NOTIFY selectionChanged)
    Q_PROPERTY(QString businessSubtitle READ businessSubtitle NOTIFY selectionChanged)
    Q_PROPERTY(tw::docs::ContextRowModel *businessRows READ businessRows CONSTANT)
    Q_PROPERTY(bool projectShown READ projectShown NOTIFY selectionChanged)
    Q_PROPERTY(QString projectTitle READ projectTitle NOTIFY selectionChanged)
    Q_PROPERTY(bool projectOn READ projectOn WRITE setProjectOn NOTIFY selectionChanged)
    Q_PROPERTY(QString projectSubtitle READ projectSubtitle NOTIFY selectionChanged)
    Q_PROPERTY(bool projectUnfolds READ projectUnfolds NOTIFY selectionChanged)
    Q_PROPERTY(tw::docs::ContextRowModel *projectRows READ projectRows CONSTANT)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool candidatesLoading READ candidatesLoading NOTIFY queryChanged)
    Q_PROPERTY(QString noMatchText READ noMatchText NOTIFY queryChanged)
    Q_PROPERTY(tw::docs::ContextRowModel *matches READ matches CONSTANT)
    Q_PROPERTY(tw::docs::ContextRowModel *chips READ chips CONSTANT)

public:
    explicit ContextPickerModel(QObject *parent = nullptr);

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    QString projectId() const { return m_projectId; }
    void setProjectId(const QString &projectId);
    QStringList bcDeps() const { return m_bcDeps; }
    void setBcDeps(const QStringList &bcDeps);

    // The chosen files: business context (while on), project (while on), then extra files.
    QList<model::ContextFile> files() const { return m_selection.output(); }
    const ContextSelection &selection() const { return m_selection; }

    QString summary() const { return m_selection.summary(); }
    bool businessOn() const { return m_selection.isOn(ContextSelection::Group::Business); }
    void setBusinessOn(bool on);
    bool businessLoading() const { return m_businessLoading; }
    QString businessSubtitle() const;
    ContextRowModel *businessRows() { return &m_businessRows; }
    bool projectShown() const;
    QString projectTitle() const;
    bool projectOn() const { return m_selection.isOn(ContextSelection::Group::Project); }
    void setProjectOn(bool on);
    QString projectSubtitle() const;
    bool projectUnfolds() const { return m_selection.files(ContextSelection::Group::Project).size() > 1; }
    ContextRowModel *projectRows() { return &m_projectRows; }
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    bool candidatesLoading() const { return m_candidatesLoading; }
    QString noMatchText() const;
    ContextRowModel *matches() { return &m_matches; }
    ContextRowModel *chips() { return &m_chips; }

    Q_INVOKABLE void toggleBusinessFile(const QString &path);
    Q_INVOKABLE void toggleProjectFile(const QString &path);
    // The search field's first focus: the candidates are gathered once.
    Q_INVOKABLE void prepareCandidates();
    // Adds the candidate (reading its file) or removes it when already added.
    Q_INVOKABLE void chooseCandidate(const QString &path);
    Q_INVOKABLE void removeExtraFile(const QString &path);

    // Resolves once every read started so far has been applied (tests and the dispatch wait).
    bool isLoading() const
    {
        return m_businessLoading || m_projectLoading || m_candidatesLoading || m_reading > 0;
    }

signals:
    void inputsChanged();
    void selectionChanged();
    void queryChanged();
    // The chosen list changed: the embedding view takes files().
    void filesChanged();

private:
    void scheduleReload();
    void reload();
    void changed();
    void refreshRows();
    void refreshMatches();
    const model::Project *project() const;
    std::optional<QString> workspaceFolder() const;

    QPointer<stores::Stores> m_stores;
    QString m_projectId;
    QStringList m_bcDeps;
    ContextSelection m_selection;
    bool m_reloadScheduled = false;
    int m_generation = 0;
    bool m_businessLoading = false;
    bool m_projectLoading = false;
    bool m_candidatesLoading = false;
    bool m_candidatesGathered = false;
    int m_reading = 0;
    QList<PickerFile> m_candidates;
    QString m_query;
    ContextRowModel m_businessRows;
    ContextRowModel m_projectRows;
    ContextRowModel m_matches;
    ContextRowModel m_chips;
};

} // namespace tw::docs
