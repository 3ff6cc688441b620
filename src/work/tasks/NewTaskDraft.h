#pragma once

#include "model/records/Task.h"
#include "work/language/TaskIntentReader.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tw::tasks {

// What the new-task dialog can pick from, copied out of the stores when it opens.
struct DraftSkill {
    QString id;
    QString name;
    QString description;
};

struct DraftAgent {
    QString id; // the agent's slug
    QString name;
    QString role;
    QList<DraftSkill> skills; // of its catalog entry
};

struct DraftPerson {
    QString id; // user id
    QString name;
    QString email;
};

struct DraftRun {
    QString id;
    QString name;
    QString projectId;
    QString projectName; // empty when the project is missing
    std::optional<QString> areaId;
    QStringList projectAreaIds;
    int taskCount = 0; // ids in the run's taskIds: the new task's order
};

struct DraftSources {
    QList<DraftAgent> agents;
    QList<DraftPerson> people;
    QList<DraftRun> runs; // store order
};

// How the dialog was opened: the "New task" shortcut on a flow page, a board column, …
struct NewTaskPresets {
    std::optional<QString> runId;
    std::optional<QString> destination; // "workflow" or "personal"
    std::optional<model::TaskStatus> status;
    std::optional<QString> title;
    std::optional<QString> assigneeId;
    std::optional<model::AssigneeKind> assigneeType;
    std::optional<QString> skillId;
};

enum class PickerKind { None, Assignee, Flow, Skill };

struct PickerEntry {
    enum class Kind { Agent, Person, Run, Skill };
    Kind kind;
    QString id;
    QString name;
    QString subtitle;
    QString agentId; // for a skill: the agent it belongs to

    bool operator==(const PickerEntry &) const = default;
};

enum class DialogKey { Down, Up, Enter, Tab, Escape };
enum class KeyOutcome {
    Handled, // the picker took it
    Submit, // Enter with a valid draft: create the task
    Close, // Escape without a picker: close the dialog
    Ignored, // the field's ordinary handling applies
};

// The state of the new-task dialog and its typing rules, without any view. The title field hands
// over its whole text after every change (setTitleText) and shows `title()` afterwards:
// "@name", "#flow" and "!skill" at the end open a picker; a complete last word "p1" … "p4" sets
// the priority, and complete date words at the end ("tomorrow", "next wed", "in 3 days") set the
// due date; both are then removed from the title. A word counts as complete once white space
// follows it or the task is submitted, so "call mon…" is never read as Monday.
class NewTaskDraft {
public:
    NewTaskDraft(DraftSources sources, QDate today, const NewTaskPresets &presets = {});

    const QString &title() const { return m_title; }
    QString description;
    bool personal() const { return m_personal; }
    const QString &runId() const { return m_runId; }
    model::TaskPriority priority = model::TaskPriority::Medium;
    model::TaskStatus status = model::TaskStatus::Backlog;
    const std::optional<model::AssigneeKind> &assigneeType() const { return m_assigneeType; }
    const std::optional<QString> &assigneeId() const { return m_assigneeId; }
    const std::optional<QString> &skillId() const { return m_skillId; }
    std::optional<QDate> dueDate;
    const DraftSources &sources() const { return m_sources; }

    void setTitleText(const QString &text);
    KeyOutcome pressKey(DialogKey key);

    PickerKind pickerKind() const { return m_picker; }
    const QString &pickerQuery() const { return m_query; }
    const QList<PickerEntry> &pickerEntries() const { return m_entries; }
    int highlight() const { return m_highlight; }
    void choose(int index);
    void closePicker();

    // The settings rows.
    void choosePersonal(); // clears the run, the assignee and the skill
    void chooseRun(const QString &runId);
    void chooseAssignee(
        const std::optional<model::AssigneeKind> &type, const std::optional<QString> &id); // clears the skill
    void chooseSkill(const std::optional<QString> &skillId);

    // A spoken request, already read: its title replaces the title; an assignee it names is set
    // (with its skill, else none) and makes the draft a flow task; its run becomes the run of a
    // flow task. What it did not find stays as it was.
    void applySpokenRequest(const language::TaskIntent &intent);

    // A title that is not blank, and a run unless the task is personal.
    bool canSubmit() const;
    // The task to add: reads the title's last words once more as complete, then fills the record.
    // None when canSubmit() is false.
    std::optional<model::Task> submit(const QString &taskId, const QString &nowIso, const QString &userId);

    const DraftAgent *findAgent(const QString &id) const;
    const DraftPerson *findPerson(const QString &id) const;
    const DraftRun *findRun(const QString &id) const;
    // The skills the skill row offers: those of the assigned agent.
    QList<DraftSkill> assigneeSkills() const;

private:
    void openPicker(PickerKind kind, const QString &query, qsizetype triggerAt);
    QList<PickerEntry> candidates(PickerKind kind, const QString &query) const;
    void readQuickAddWords(bool submitting);
    void becomeFlowTask();

    DraftSources m_sources;
    QDate m_today;
    QString m_title;
    bool m_personal = false;
    QString m_runId;
    std::optional<model::AssigneeKind> m_assigneeType;
    std::optional<QString> m_assigneeId;
    std::optional<QString> m_skillId;
    PickerKind m_picker = PickerKind::None;
    QString m_query;
    qsizetype m_triggerAt = -1;
    QList<PickerEntry> m_entries;
    int m_highlight = 0;
};

} // namespace tw::tasks
