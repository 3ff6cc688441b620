#pragma once

#include "model/stores/Stores.h"
#include "work/flows/ChipListModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tw::flows {

// The dialog that adds or edits one step of a template. open() loads a step (or the defaults
// for a new one); the choice lists follow the chosen assignee kind and agent; save() builds the
// step and hands it to the templates store.
class StepEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY inputsChanged)
    Q_PROPERTY(QString templateId READ templateId WRITE setTemplateId NOTIFY inputsChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY changed) // an existing step
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY changed)
    Q_PROPERTY(
        QString assigneeKind READ assigneeKind WRITE setAssigneeKind NOTIFY changed) // agent/human/none
    Q_PROPERTY(bool requiresReview READ requiresReview WRITE setRequiresReview NOTIFY changed)
    Q_PROPERTY(tw::flows::ChipListModel *agents READ agents CONSTANT) // "Name — Role"
    Q_PROPERTY(tw::flows::ChipListModel *skills READ skills CONSTANT) // the chosen agent's
    Q_PROPERTY(tw::flows::ChipListModel *people READ people CONSTANT)
    Q_PROPERTY(tw::flows::ChipListModel *reviewers READ reviewers CONSTANT)
    Q_PROPERTY(tw::flows::ChipListModel *areas READ areas CONSTANT)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
public:
    explicit StepEditorModel(QObject *parent = nullptr);

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    QString templateId() const { return m_templateId; }
    void setTemplateId(const QString &templateId);
    bool editing() const { return !m_step.id.isEmpty(); }
    QString title() const { return m_step.title; }
    void setTitle(const QString &title);
    QString description() const { return m_step.description; }
    void setDescription(const QString &description);
    QString assigneeKind() const { return m_kind; }
    void setAssigneeKind(const QString &kind);
    bool requiresReview() const { return m_step.requiresReview; }
    void setRequiresReview(bool requiresReview);
    ChipListModel *agents() { return &m_agents; }
    ChipListModel *skills() { return &m_skills; }
    ChipListModel *people() { return &m_people; }
    ChipListModel *reviewers() { return &m_reviewers; }
    ChipListModel *areas() { return &m_areas; }
    bool canSave() const { return !m_step.title.trimmed().isEmpty(); }

    // Loads the step `stepId` of the template, or a new step's defaults for "".
    Q_INVOKABLE void open(const QString &stepId);
    // Choosing another agent clears the skill; a person or reviewer, an area: choosing the
    // chosen area again clears it.
    Q_INVOKABLE void chooseAgent(const QString &agentId);
    Q_INVOKABLE void chooseSkill(const QString &skillId);
    Q_INVOKABLE void choosePerson(const QString &userId);
    Q_INVOKABLE void chooseReviewer(const QString &userId);
    Q_INVOKABLE void toggleArea(const QString &areaId);
    // Adds the new step or replaces the edited one; false when the title is blank.
    Q_INVOKABLE bool save();

signals:
    void inputsChanged();
    void changed();

private:
    void refreshLists();

    QPointer<stores::Stores> m_stores;
    QString m_templateId;
    model::TemplateTask m_step;
    QString m_kind = QStringLiteral("none");
    ChipListModel m_agents;
    ChipListModel m_skills;
    ChipListModel m_people;
    ChipListModel m_reviewers;
    ChipListModel m_areas;
};

} // namespace tw::flows
