#pragma once

#include "model/stores/Stores.h"
#include "work/tasks/ChoiceRowModel.h"
#include "work/tasks/NewTaskDraft.h"
#include "work/tasks/PickerEntryModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tw::tasks {

// The new-task dialog over the stores: opens a draft with the presets it was given, hands the
// title field's text and keys to the draft, and creates the task on submit. QML draws.
class NewTaskDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY storesChanged)
    Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY storesChanged)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString pickerHeading READ pickerHeading NOTIFY changed) // "" while no picker is open
    Q_PROPERTY(tw::tasks::PickerEntryModel *pickerEntries READ pickerEntries CONSTANT)
    Q_PROPERTY(int highlight READ highlight NOTIFY changed)
    Q_PROPERTY(QString flowLabel READ flowLabel NOTIFY changed)
    Q_PROPERTY(bool flowMissing READ flowMissing NOTIFY changed)
    Q_PROPERTY(QString dueLabel READ dueLabel NOTIFY changed)
    Q_PROPERTY(QString priority READ priority NOTIFY changed)
    Q_PROPERTY(QString priorityLabel READ priorityLabel NOTIFY changed)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
    Q_PROPERTY(QString assigneeLabel READ assigneeLabel NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    // The settings rows: which one is open ("flow", "due", "priority", "status", "assignee",
    // "skill", "" for none), whether the assignee and skill rows show, and each row's list.
    Q_PROPERTY(QString openRow READ openRow WRITE setOpenRow NOTIFY changed)
    Q_PROPERTY(bool assigneeRowShown READ assigneeRowShown NOTIFY changed)
    Q_PROPERTY(bool skillRowShown READ skillRowShown NOTIFY changed)
    Q_PROPERTY(QString skillLabel READ skillLabel NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString dueDate READ dueDate NOTIFY changed) // YYYY-MM-DD or ""
    Q_PROPERTY(tw::tasks::ChoiceRowModel *flowOptions READ flowOptions CONSTANT)
    Q_PROPERTY(tw::tasks::ChoiceRowModel *priorityOptions READ priorityOptions CONSTANT)
    Q_PROPERTY(tw::tasks::ChoiceRowModel *statusOptions READ statusOptions CONSTANT)
    Q_PROPERTY(tw::tasks::ChoiceRowModel *assigneeOptions READ assigneeOptions CONSTANT)
    Q_PROPERTY(tw::tasks::ChoiceRowModel *skillOptions READ skillOptions CONSTANT)
public:
    explicit NewTaskDialogModel(QObject *parent = nullptr);

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    QString userId() const { return m_userId; }
    void setUserId(const QString &userId);

    // Starts a new draft. `presets` may hold defaultRunId, defaultDestination, defaultStatus,
    // defaultTitle, defaultAssigneeId, defaultAssigneeType and defaultSkillId.
    Q_INVOKABLE void open(const QVariantMap &presets = {});
    Q_INVOKABLE void setTitleText(const QString &text);
    // "down", "up", "enter", "tab" or "escape"; answers "handled", "submit", "close" or "ignored".
    Q_INVOKABLE QString pressKey(const QString &key);
    Q_INVOKABLE void choose(int index);
    Q_INVOKABLE void setPriority(const QString &priority);
    Q_INVOKABLE void setStatus(const QString &status);
    Q_INVOKABLE void clearDueDate();
    // A typed date ("2027-03-05"); text that is not a date changes nothing and answers false.
    Q_INVOKABLE bool setDueDate(const QString &isoDate);
    // A row of the Flow list: "personal" (clears the run, the assignee and the skill) or a run.
    Q_INVOKABLE void chooseFlow(const QString &kind, const QString &id);
    // A row of the Assignee list: "none", "agent" or "person"; the skill is cleared.
    Q_INVOKABLE void chooseAssignee(const QString &kind, const QString &id);
    // A row of the Skill list: "none" or a skill.
    Q_INVOKABLE void chooseSkill(const QString &kind, const QString &id);
    Q_INVOKABLE void setDescription(const QString &description);
    // A transcript from the voice button, read against the active workspace's projects and their
    // runs, the user's agents and the people; see NewTaskDraft::applySpokenRequest.
    Q_INVOKABLE void applySpokenRequest(const QString &transcript);
    // Creates the task; its id, or "" when the draft cannot be submitted.
    Q_INVOKABLE QString submit();

    QString title() const;
    QString pickerHeading() const;
    PickerEntryModel *pickerEntries() { return &m_pickerEntries; }
    int highlight() const;
    QString flowLabel() const;
    bool flowMissing() const;
    QString dueLabel() const;
    QString priority() const;
    QString priorityLabel() const;
    QString statusLabel() const;
    QString assigneeLabel() const;
    bool canSubmit() const;
    QString openRow() const { return m_openRow; }
    void setOpenRow(const QString &row);
    bool assigneeRowShown() const;
    bool skillRowShown() const;
    QString skillLabel() const;
    QString status() const;
    QString dueDate() const;
    ChoiceRowModel *flowOptions() { return &m_flowOptions; }
    ChoiceRowModel *priorityOptions() { return &m_priorityOptions; }
    ChoiceRowModel *statusOptions() { return &m_statusOptions; }
    ChoiceRowModel *assigneeOptions() { return &m_assigneeOptions; }
    ChoiceRowModel *skillOptions() { return &m_skillOptions; }

signals:
    void storesChanged();
    void changed();
    void submitted(const QString &taskId);

private:
    DraftSources readSources() const;
    NewTaskDraft &draft();
    void refreshOptions();

    QPointer<stores::Stores> m_stores;
    QString m_userId;
    std::optional<NewTaskDraft> m_draft;
    PickerEntryModel m_pickerEntries;
    QString m_openRow;
    ChoiceRowModel m_flowOptions;
    ChoiceRowModel m_priorityOptions;
    ChoiceRowModel m_statusOptions;
    ChoiceRowModel m_assigneeOptions;
    ChoiceRowModel m_skillOptions;
};

} // namespace tw::tasks
