#pragma once

#include "model/stores/Stores.h"
#include "work/flows/ChipListModel.h"
#include "work/projects/ProjectActions.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tw::projects {

// The project page (`project`): the project's texts, the side panel's choices (status, owner,
// scope, areas, dates), the counts of its flows and board, and every change the page makes. A
// change goes through ProjectActions like the dialog's "Save", so a scope change moves the
// project's whole folder; quick-added board tasks go through the task store.
class ProjectPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY inputsChanged)
    Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY inputsChanged)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QString goal READ goal NOTIFY changed)
    Q_PROPERTY(bool personal READ personal NOTIFY changed)
    // key: area id, label: name, dotColor: its palette colour; the project's areas.
    Q_PROPERTY(tw::flows::ChipListModel *areas READ areas CONSTANT)
    // key: status, label: menu label, dotColor: its dot; the project's status is chosen.
    Q_PROPERTY(tw::flows::ChipListModel *statuses READ statuses CONSTANT)
    // key: the stored name ("" for "Unassigned"), label: what is shown.
    Q_PROPERTY(tw::flows::ChipListModel *owners READ owners CONSTANT)
    Q_PROPERTY(tw::flows::ChipListModel *scopes READ scopes CONSTANT)
    // The active workspace's areas, those of the project chosen; offered for workspace scope.
    Q_PROPERTY(tw::flows::ChipListModel *areaChoices READ areaChoices CONSTANT)
    Q_PROPERTY(bool areaChoicesShown READ areaChoicesShown NOTIFY changed)
    Q_PROPERTY(QString startDate READ startDate NOTIFY changed) // "YYYY-MM-DD" or ""
    Q_PROPERTY(QString dueDate READ dueDate NOTIFY changed)
    Q_PROPERTY(QString createdText READ createdText NOTIFY changed)
    Q_PROPERTY(QString updatedText READ updatedText NOTIFY changed)
    Q_PROPERTY(int flowCount READ flowCount NOTIFY changed) // the project's runs
    Q_PROPERTY(int taskCount READ taskCount NOTIFY changed) // top-level tasks of those runs
    Q_PROPERTY(QString boardSummary READ boardSummary NOTIFY changed)
    Q_PROPERTY(QString activeText READ activeText NOTIFY changed) // "" when none is active
    // Why the last change was refused (a scope whose place holds a project of that name).
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
public:
    explicit ProjectPageModel(QObject *parent = nullptr);

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    QString projectId() const { return m_projectId; }
    void setProjectId(const QString &projectId);

    bool found() const { return project() != nullptr; }
    QString name() const;
    QString description() const;
    QString goal() const;
    bool personal() const;
    flows::ChipListModel *areas() { return &m_areas; }
    flows::ChipListModel *statuses() { return &m_statuses; }
    flows::ChipListModel *owners() { return &m_owners; }
    flows::ChipListModel *scopes() { return &m_scopes; }
    flows::ChipListModel *areaChoices() { return &m_areaChoices; }
    bool areaChoicesShown() const;
    QString startDate() const;
    QString dueDate() const;
    QString createdText() const;
    QString updatedText() const;
    int flowCount() const { return m_flowCount; }
    int taskCount() const { return m_taskCount; }
    QString boardSummary() const;
    QString activeText() const;
    QString problem() const { return m_problem; }

    // The in-place texts: a changed text is saved (trimmed), the same one changes nothing.
    Q_INVOKABLE void setDescription(const QString &text);
    Q_INVOKABLE void setGoal(const QString &text);
    // The side panel.
    Q_INVOKABLE void setStatus(const QString &status);
    Q_INVOKABLE void setOwner(const QString &owner);
    Q_INVOKABLE void setScope(const QString &scope);
    Q_INVOKABLE void toggleArea(const QString &areaId);
    Q_INVOKABLE void setStartDate(const QString &date);
    Q_INVOKABLE void setDueDate(const QString &date);
    // The board's inline "Add task" in the column of `status`; returns the new task's id, or "".
    Q_INVOKABLE QString addTask(const QString &status, const QString &title);

signals:
    void inputsChanged();
    void changed();

private:
    const model::Project *project() const;
    // Saves the project with `change` applied to its current values, as the dialog would.
    template <typename Change> void edit(Change change);
    void refresh();

    QPointer<stores::Stores> m_stores;
    ProjectActions m_actions;
    QString m_projectId;
    flows::ChipListModel m_areas;
    flows::ChipListModel m_statuses;
    flows::ChipListModel m_owners;
    flows::ChipListModel m_scopes;
    flows::ChipListModel m_areaChoices;
    int m_flowCount = 0;
    int m_taskCount = 0;
    int m_activeCount = 0;
    QString m_problem;
};

} // namespace tw::projects
