/*
 * Bridges QML and a NewTaskDraft. Each invokable either starts a draft from preset strings and a
 * snapshot of the stores, or forwards an edit to the current draft, and then emits changed. The
 * constructor connects changed to a rebuild of the picker entries and the five choice lists, so
 * every emission refreshes them from the draft's state. The read-only properties derive labels
 * from the draft and fall back to fixed defaults while no draft exists. A draft is created lazily
 * by any edit made before open(), and submit passes the draft's finished task to the task store.
 */
#include "work/tasks/NewTaskDialogModel.h"

#include "model/records/Workspace.h"
#include "model/stores/Stores.h"
#include "work/language/TaskIntentReader.h"

#include <QLocale>
#include <QSet>

namespace tw::tasks {

namespace {

// Reads a preset as text. A missing, null or empty value gives nullopt, so an empty string in the
// map counts the same as no preset.
std::optional<QString> presetText(const QVariantMap &presets, const char *key)
{
    const QVariant value = presets.value(QString::fromLatin1(key));
    if (!value.isValid() || value.isNull() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

} // namespace

NewTaskDialogModel::NewTaskDialogModel(QObject *parent)
    : QObject(parent)
{
    // Connected to its own signal, so each mutator only has to emit changed and the picker and
    // option lists follow. In the object's own thread, the default connection runs this during the
    // emit.
    connect(this, &NewTaskDialogModel::changed, this, [this] {
        // Without a draft the picker is given an empty list instead of keeping the previous
        // entries.
        m_pickerEntries.setEntries(m_draft ? m_draft->pickerEntries() : QList<PickerEntry> {});
        refreshOptions();
    });
}

void NewTaskDialogModel::setStores(stores::Stores *stores)
{
    // Setting the same stores again emits nothing.
    if (m_stores == stores)
        return;
    // An existing draft keeps the sources it copied when it opened; new stores only reach the next
    // open().
    m_stores = stores;
    emit storesChanged();
}

void NewTaskDialogModel::setUserId(const QString &userId)
{
    if (m_userId == userId)
        return;
    m_userId = userId;
    // userId shares the storesChanged notify signal with the stores property, as the property list
    // declares.
    emit storesChanged();
}

// Copies the stores into plain draft records. It takes every agent with its profile's skills (no
// skills when no profile resolves), every workspace user, and every run with its project's name
// and area ids when that project is found. Without stores, all three lists are empty.
DraftSources NewTaskDialogModel::readSources() const
{
    DraftSources sources;
    if (!m_stores)
        return sources;
    for (const model::Agent &agent : m_stores->agents().agents()) {
        DraftAgent entry { agent.id, agent.name, agent.role, {} };
        if (const auto profile = m_stores->agents().resolveProfile(agent.id)) {
            for (const model::Skill &skill : profile->skills)
                entry.skills.append({ skill.id, skill.name, skill.description });
        }
        sources.agents.append(entry);
    }
    for (const model::WorkspaceUser &user : m_stores->workspaces().users())
        sources.people.append({ user.id, user.name, user.email });
    for (const model::FlowRun &run : m_stores->runs().runs()) {
        // The two empty slots are filled below from the project. The last value is the run's
        // current task count, which submit later uses as the new task's order.
        DraftRun entry { run.id, run.name, run.projectId, {}, run.areaId, {}, int(run.taskIds.size()) };
        if (const model::Project *project = m_stores->projects().findProject(run.projectId)) {
            entry.projectName = project->name;
            entry.projectAreaIds = project->areaIds;
        }
        sources.runs.append(entry);
    }
    return sources;
}

// Lazily opens a draft with no presets, so a mutator called before open() still has a draft to
// edit. That open() emits changed, and the calling mutator then emits again.
NewTaskDraft &NewTaskDialogModel::draft()
{
    if (!m_draft)
        open();
    return *m_draft;
}

// Replaces any current draft, which drops its title, picker and choices, and closes whichever
// settings row was open.
void NewTaskDialogModel::open(const QVariantMap &presets)
{
    NewTaskPresets p;
    p.runId = presetText(presets, "defaultRunId");
    p.destination = presetText(presets, "defaultDestination");
    // The status is parsed only when present; otherwise the draft falls back to Backlog.
    if (const auto status = presetText(presets, "defaultStatus"))
        p.status = model::TaskStatus::fromText(*status);
    p.title = presetText(presets, "defaultTitle");
    p.assigneeId = presetText(presets, "defaultAssigneeId");
    p.assigneeType = model::assigneeKindFromText(presetText(presets, "defaultAssigneeType"));
    p.skillId = presetText(presets, "defaultSkillId");
    // The stores' clock supplies today's date when there are stores, so dates typed in the title
    // resolve against that clock. Without stores the system date is used.
    const QDate today = m_stores ? m_stores->clock().todayDate() : QDate::currentDate();
    // The sources are read only here, so later store changes do not reach this draft until the
    // next open().
    m_draft.emplace(readSources(), today, p);
    m_openRow.clear();
    emit changed();
}

void NewTaskDialogModel::setTitleText(const QString &text)
{
    draft().setTitleText(text);
    emit changed();
}

QString NewTaskDialogModel::pressKey(const QString &key)
{
    // Any string other than the four names listed maps to Escape. An unknown key name therefore
    // closes an open picker (answering "handled"), or else answers "close".
    const DialogKey dialogKey = key == QLatin1String("down") ? DialogKey::Down
        : key == QLatin1String("up")                         ? DialogKey::Up
        : key == QLatin1String("enter")                      ? DialogKey::Enter
        : key == QLatin1String("tab")                        ? DialogKey::Tab
                                                             : DialogKey::Escape;
    const KeyOutcome outcome = draft().pressKey(dialogKey);
    // changed is emitted for every key, including ignored ones, because the highlight or the
    // picker may have moved.
    emit changed();
    switch (outcome) {
    case KeyOutcome::Handled:
        return QStringLiteral("handled");
    case KeyOutcome::Submit:
        return QStringLiteral("submit");
    case KeyOutcome::Close:
        return QStringLiteral("close");
    case KeyOutcome::Ignored:
        break;
    }
    return QStringLiteral("ignored");
}

void NewTaskDialogModel::choose(int index)
{
    // The draft ignores an index outside the picker entries, but changed is still emitted.
    draft().choose(index);
    emit changed();
}

void NewTaskDialogModel::setPriority(const QString &priority)
{
    draft().priority = model::TaskPriority::fromText(priority);
    emit changed();
}

void NewTaskDialogModel::setStatus(const QString &status)
{
    draft().status = model::TaskStatus::fromText(status);
    emit changed();
}

void NewTaskDialogModel::clearDueDate()
{
    draft().dueDate.reset();
    emit changed();
}

void NewTaskDialogModel::setDescription(const QString &description)
{
    draft().description = description;
}

// Builds the reader's vocabulary. Projects come from the live stores and only from the active
// workspace, so no workspace id or no stores means no projects. Runs come from the draft's
// snapshot and only for those projects. Agents and people come from the snapshot in full.
void NewTaskDialogModel::applySpokenRequest(const QString &transcript)
{
    QList<language::NamedRef> projects;
    QList<language::RunRef> runs;
    QList<language::AgentRef> agents;
    QList<language::NamedRef> people;
    // Bound before the loops. draft() may open a draft here, so the snapshot exists before it is
    // read.
    const NewTaskDraft &d = draft();
    if (m_stores) {
        const QString workspaceId = m_stores->workspaces().activeWorkspaceId();
        QSet<QString> projectIds;
        for (const model::Project &project : m_stores->projects().projects()) {
            // An empty active workspace id excludes every project, and with them every run.
            if (!workspaceId.isEmpty() && project.workspaceId == workspaceId) {
                projects.append({ project.id, project.name });
                projectIds.insert(project.id);
            }
        }
        for (const DraftRun &run : d.sources().runs) {
            // A run whose project is in another workspace, or no longer exists, is left out of the
            // vocabulary.
            if (projectIds.contains(run.projectId))
                runs.append({ run.id, run.projectId });
        }
    }
    for (const DraftAgent &agent : d.sources().agents) {
        language::AgentRef ref { agent.id, agent.name, agent.role, {} };
        for (const DraftSkill &skill : agent.skills)
            ref.skills.append({ skill.id, skill.name, skill.description });
        agents.append(ref);
    }
    for (const DraftPerson &person : d.sources().people)
        people.append({ person.id, person.name });
    // The intent is read completely from the vocabulary before the draft is changed.
    draft().applySpokenRequest(language::readTaskIntent(transcript, runs, projects, agents, people));
    emit changed();
}

QString NewTaskDialogModel::submit()
{
    // Without stores nothing is created and no signal fires.
    if (!m_stores)
        return {};
    // The id comes from the clock's millisecond reading; a reading of 42 gives "task-42".
    const QString id = QStringLiteral("task-%1").arg(m_stores->clock().nowMs());
    // The draft's submit may strip trailing quick-add words from the title, so changed is emitted
    // even when it refuses.
    const auto task = draft().submit(id, m_stores->clock().nowIso(), m_userId);
    emit changed();
    // A refused draft stays open as it is, and "" tells QML that nothing was created.
    if (!task)
        return {};
    // The store is asked to create the task before submitted is emitted with its id.
    m_stores->tasks().createTask(*task);
    emit submitted(task->id);
    return task->id;
}

QString NewTaskDialogModel::title() const
{
    return m_draft ? m_draft->title() : QString();
}

QString NewTaskDialogModel::pickerHeading() const
{
    if (!m_draft)
        return {};
    // PickerKind::None, like having no draft, gives an empty heading.
    switch (m_draft->pickerKind()) {
    case PickerKind::Assignee:
        return QStringLiteral("Assign to");
    case PickerKind::Flow:
        return QStringLiteral("Workflow");
    case PickerKind::Skill:
        return QStringLiteral("Skill");
    case PickerKind::None:
        break;
    }
    return {};
}

int NewTaskDialogModel::highlight() const
{
    return m_draft ? m_draft->highlight() : 0;
}

// Joins the project and run names: project "Site" with run "Launch" shows "Site / Launch". A run
// without a project name shows only its own name. A run id that matches no run, including an empty
// one, shows "Pick a flow".
QString NewTaskDialogModel::flowLabel() const
{
    if (!m_draft || m_draft->personal())
        return QStringLiteral("Personal");
    const DraftRun *run = m_draft->findRun(m_draft->runId());
    if (!run)
        return QStringLiteral("Pick a flow");
    return run->projectName.isEmpty() ? run->name : run->projectName + QStringLiteral(" / ") + run->name;
}

bool NewTaskDialogModel::flowMissing() const
{
    // True exactly when flowLabel shows "Pick a flow".
    return m_draft && !m_draft->personal() && !m_draft->findRun(m_draft->runId());
}

QString NewTaskDialogModel::dueLabel() const
{
    if (!m_draft || !m_draft->dueDate)
        return QStringLiteral("None");
    // A fixed US English locale keeps the month abbreviation independent of the system locale, so
    // 2027-03-05 shows "Mar 5".
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(*m_draft->dueDate, QStringLiteral("MMM d"));
}

QString NewTaskDialogModel::priority() const
{
    // Without a draft the priority is reported as medium, matching priorityLabel's Medium default.
    return m_draft ? m_draft->priority.text() : QStringLiteral("medium");
}

QString NewTaskDialogModel::priorityLabel() const
{
    return model::taskPriorityLabel(m_draft ? m_draft->priority : model::TaskPriority::Medium);
}

QString NewTaskDialogModel::statusLabel() const
{
    return model::taskStatusLabel(m_draft ? m_draft->status : model::TaskStatus::Backlog);
}

// Falls back to the raw id when it matches no agent or person in the snapshot. Any type other than
// Agent, including none, is looked up among people.
QString NewTaskDialogModel::assigneeLabel() const
{
    if (!m_draft || !m_draft->assigneeId())
        return QStringLiteral("None");
    if (m_draft->assigneeType() == model::AssigneeKind::Agent) {
        const DraftAgent *agent = m_draft->findAgent(*m_draft->assigneeId());
        return agent ? agent->name : *m_draft->assigneeId();
    }
    const DraftPerson *person = m_draft->findPerson(*m_draft->assigneeId());
    return person ? person->name : *m_draft->assigneeId();
}

bool NewTaskDialogModel::canSubmit() const
{
    return m_draft && m_draft->canSubmit();
}

bool NewTaskDialogModel::setDueDate(const QString &isoDate)
{
    // Surrounding spaces are ignored. An impossible date such as "2027-02-30" is invalid, so the
    // draft is left alone and nothing is emitted.
    const QDate date = QDate::fromString(isoDate.trimmed(), Qt::ISODate);
    if (!date.isValid())
        return false;
    draft().dueDate = date;
    emit changed();
    return true;
}

void NewTaskDialogModel::chooseFlow(const QString &kind, const QString &id)
{
    // The id is ignored for "personal".
    if (kind == QLatin1String("personal"))
        draft().choosePersonal();
    else if (kind == QLatin1String("run"))
        draft().chooseRun(id);
    else
        return;
    m_openRow.clear();
    emit changed();
}

void NewTaskDialogModel::chooseAssignee(const QString &kind, const QString &id)
{
    if (kind == QLatin1String("agent"))
        draft().chooseAssignee(model::AssigneeKind::Agent, id);
    else if (kind == QLatin1String("person"))
        draft().chooseAssignee(model::AssigneeKind::Human, id);
    else if (kind == QLatin1String("none"))
        draft().chooseAssignee(std::nullopt, std::nullopt);
    else
        return;
    m_openRow.clear();
    emit changed();
}

void NewTaskDialogModel::chooseSkill(const QString &kind, const QString &id)
{
    if (kind == QLatin1String("skill"))
        draft().chooseSkill(id);
    else if (kind == QLatin1String("none"))
        draft().chooseSkill(std::nullopt);
    else
        return;
    m_openRow.clear();
    emit changed();
}

void NewTaskDialogModel::setOpenRow(const QString &row)
{
    // One row open at a time; choosing the open one again closes it.
    m_openRow = row == m_openRow ? QString() : row;
    emit changed();
}

bool NewTaskDialogModel::assigneeRowShown() const
{
    return m_draft && !m_draft->personal();
}

bool NewTaskDialogModel::skillRowShown() const
{
    // Shown only on a flow task whose assignee is an agent in the snapshot with at least one
    // skill.
    return assigneeRowShown() && !m_draft->assigneeSkills().isEmpty();
}

// Falls back to the raw id when the skill is not among the assigned agent's skills, for example a
// preset skill of a different agent.
QString NewTaskDialogModel::skillLabel() const
{
    if (!m_draft || !m_draft->skillId())
        return QStringLiteral("None");
    for (const DraftSkill &skill : m_draft->assigneeSkills()) {
        if (skill.id == *m_draft->skillId())
            return skill.name;
    }
    return *m_draft->skillId();
}

QString NewTaskDialogModel::status() const
{
    // Passed through TaskStatus to produce its text, with Backlog when there is no draft.
    return model::TaskStatus(m_draft ? m_draft->status.value() : model::TaskStatus::Backlog).text();
}

QString NewTaskDialogModel::dueDate() const
{
    return m_draft && m_draft->dueDate ? m_draft->dueDate->toString(Qt::ISODate) : QString();
}

// Rebuilds all five lists from the draft on every change; without a draft each list is set empty.
// Each row's last field is whether it matches the draft's current choice.
void NewTaskDialogModel::refreshOptions()
{
    QList<ChoiceRow> flows, priorities, statuses, assignees, skills;
    if (m_draft) {
        const NewTaskDraft &d = *m_draft;
        flows.append({ QStringLiteral("personal"), {}, QStringLiteral("Personal"), QStringLiteral("only you"),
            {}, {}, d.personal() });
        // Runs under their project's name (its id when the project is missing), groups in order
        // of first appearance.
        QStringList groups;
        // QHash has no order, so the groups list keeps the order in which groups first appear and
        // the hash only collects runs. Runs in projects A, B, A give group A with two runs, then
        // group B.
        QHash<QString, QList<const DraftRun *>> byGroup;
        for (const DraftRun &run : d.sources().runs) {
            const QString group = run.projectName.isEmpty() ? run.projectId : run.projectName;
            if (!byGroup.contains(group))
                groups << group;
            byGroup[group].append(&run);
        }
        for (const QString &group : groups) {
            // Group rows are headings and are never marked as chosen.
            flows.append({ QStringLiteral("group"), group, group, {}, {}, {}, false });
            for (const DraftRun *run : byGroup.value(group))
                flows.append({ QStringLiteral("run"), run->id, run->name, {}, {}, {},
                    !d.personal() && d.runId() == run->id });
        }

        // Listed from urgent to low in this fixed order.
        for (auto value : { model::TaskPriority::Urgent, model::TaskPriority::High,
                 model::TaskPriority::Medium, model::TaskPriority::Low }) {
            const model::TaskPriority priority(value);
            priorities.append({ QStringLiteral("priority"), priority.text(),
                model::taskPriorityLabel(priority), {}, {}, priority.text(), d.priority == priority });
        }
        for (const model::TaskStatus &status : model::taskStatuses())
            statuses.append({ QStringLiteral("status"), status.text(), model::taskStatusLabel(status), {}, {},
                status.text(), d.status == status });

        assignees.append(
            { QStringLiteral("none"), {}, QStringLiteral("Unassigned"), {}, {}, {}, !d.assigneeId() });
        // Marking an agent or a person also checks the type, so an agent and a person sharing an
        // id are never both marked.
        const bool agentAssigned = d.assigneeType() == model::AssigneeKind::Agent;
        // A heading is added only when its section has rows.
        if (!d.sources().agents.isEmpty())
            assignees.append({ QStringLiteral("group"), {}, QStringLiteral("Agents"), {}, {}, {}, false });
        for (const DraftAgent &agent : d.sources().agents)
            assignees.append({ QStringLiteral("agent"), agent.id, agent.name, agent.role, {}, {},
                agentAssigned && d.assigneeId() == agent.id });
        if (!d.sources().people.isEmpty())
            assignees.append({ QStringLiteral("group"), {}, QStringLiteral("Team"), {}, {}, {}, false });
        for (const DraftPerson &person : d.sources().people)
            assignees.append({ QStringLiteral("person"), person.id, person.name, {},
                model::avatarInitials(person.name), {}, !agentAssigned && d.assigneeId() == person.id });

        // The skills come from assigneeSkills, so without an assigned agent that has skills only
        // the "No specific skill" row appears.
        skills.append(
            { QStringLiteral("none"), {}, QStringLiteral("No specific skill"), {}, {}, {}, !d.skillId() });
        for (const DraftSkill &skill : d.assigneeSkills())
            skills.append({ QStringLiteral("skill"), skill.id, skill.name, skill.description, {}, {},
                d.skillId() == skill.id });
    }
    m_flowOptions.setRows(flows);
    m_priorityOptions.setRows(priorities);
    m_statusOptions.setRows(statuses);
    m_assigneeOptions.setRows(assignees);
    m_skillOptions.setRows(skills);
}

} // namespace tw::tasks
