/*
 * Holds the state of one new-task form and turns it into a model::Task. The title text drives it:
 * setTitleText opens an inline picker when the text ends in an @, # or ! word, or else moves
 * trailing quick-add words (p1 to p4, or a date) into the priority or due date. Picker entries are
 * filtered from the sources copied at construction. pressKey moves the highlight, and choose
 * applies an entry and cuts its trigger text out of the title. Choosing an assignee or a skill
 * turns a personal draft into a flow task, and submit checks the title and run before building the
 * task.
 */
#include "work/tasks/NewTaskDraft.h"

#include "work/language/TrailingDateReader.h"

#include <QRegularExpression>

namespace tw::tasks {

namespace {

// Case-insensitive: "P2" gives High, and any other word gives nullopt.
std::optional<model::TaskPriority> priorityKey(const QString &word)
{
    const QString key = word.toLower();
    if (key == QLatin1String("p1"))
        return model::TaskPriority::Urgent;
    if (key == QLatin1String("p2"))
        return model::TaskPriority::High;
    if (key == QLatin1String("p3"))
        return model::TaskPriority::Medium;
    if (key == QLatin1String("p4"))
        return model::TaskPriority::Low;
    return std::nullopt;
}

// Case-insensitive substring test. An empty query matches every text, so a bare "@" lists every
// agent and person.
bool matches(const QString &text, const QString &query)
{
    return text.contains(query, Qt::CaseInsensitive);
}

} // namespace

// A personal destination ignores the run preset. The assignee and skill presets are kept as given,
// even on a personal draft.
NewTaskDraft::NewTaskDraft(DraftSources sources, QDate today, const NewTaskPresets &presets)
    : m_sources(std::move(sources))
    , m_today(today)
    , m_title(presets.title.value_or(QString()))
    , m_personal(presets.destination == QLatin1String("personal"))
    , m_assigneeType(presets.assigneeType)
    , m_assigneeId(presets.assigneeId)
    , m_skillId(presets.skillId)
{
    if (!m_personal)
        m_runId = presets.runId.value_or(QString());
    status = presets.status.value_or(model::TaskStatus::Backlog);
}

void NewTaskDraft::setTitleText(const QString &text)
{
    // A trigger starts a word, so an address like "me@example" opens nothing.
    static const QRegularExpression trigger(
        QStringLiteral("(?:^|\\s)([@#!])(\\w*)$"), QRegularExpression::UseUnicodePropertiesOption);
    m_title = text;
    // Only a trigger at the very end counts. "fix @ann" opens the assignee picker with query
    // "ann", while "fix @ann today" opens nothing and is read for quick-add words instead.
    if (const auto match = trigger.match(text); match.hasMatch()) {
        const QChar sign = match.captured(1).at(0);
        const PickerKind kind = sign == u'@' ? PickerKind::Assignee
            : sign == u'#'                   ? PickerKind::Flow
                                             : PickerKind::Skill;
        // The sign's position is kept so choose can later cut the sign and the query out of the
        // title.
        openPicker(kind, match.captured(2), match.capturedStart(1));
        return;
    }
    closePicker();
    // Quick-add words are read only while no picker is open.
    readQuickAddWords(false);
}

// Only the end of the title is tried. A priority key takes one word; otherwise a trailing date
// takes the number of words the date reader reports. If the complete words are "call", "mom" and
// "p1", the priority becomes Urgent and the title "call mom ".
void NewTaskDraft::readQuickAddWords(bool submitting)
{
    QStringList words = language::completeWords(
        m_title, submitting ? language::TitleEntry::Submitting : language::TitleEntry::Typing);
    if (words.isEmpty())
        return;
    qsizetype used = 0;
    if (const auto key = priorityKey(words.last())) {
        priority = *key;
        used = 1;
    } else if (const auto date = language::readTrailingDate(words, m_today)) {
        dueDate = date->date;
        used = date->wordCount;
    }
    if (used == 0)
        return;
    // The title is rebuilt from the remaining words joined by single spaces, and is empty when
    // every word was consumed.
    words.resize(words.size() - used);
    m_title = words.isEmpty() ? QString() : words.join(u' ') + u' ';
}

// While a picker has entries, it takes every key. With no picker or an empty one, Enter submits
// only when canSubmit, Escape closes the dialog, and Up, Down and Tab are ignored.
KeyOutcome NewTaskDraft::pressKey(DialogKey key)
{
    if (m_picker != PickerKind::None && !m_entries.isEmpty()) {
        switch (key) {
        case DialogKey::Down:
            // Stops at the last entry; with 3 entries the highlight never passes 2.
            m_highlight = std::min(m_highlight + 1, int(m_entries.size()) - 1);
            return KeyOutcome::Handled;
        case DialogKey::Up:
            m_highlight = std::max(m_highlight - 1, 0);
            return KeyOutcome::Handled;
        case DialogKey::Enter:
        // Tab accepts the highlighted entry just as Enter does.
        case DialogKey::Tab:
            choose(m_highlight);
            return KeyOutcome::Handled;
        case DialogKey::Escape:
            closePicker();
            return KeyOutcome::Handled;
        }
    }
    if (key == DialogKey::Enter)
        return canSubmit() ? KeyOutcome::Submit : KeyOutcome::Handled;
    if (key == DialogKey::Escape)
        return KeyOutcome::Close;
    return KeyOutcome::Ignored;
}

void NewTaskDraft::openPicker(PickerKind kind, const QString &query, qsizetype triggerAt)
{
    // The highlight resets only when the kind or query changes, so re-reading the same text keeps
    // it.
    if (kind != m_picker || query != m_query)
        m_highlight = 0;
    m_picker = kind;
    m_query = query;
    m_triggerAt = triggerAt;
    m_entries = candidates(kind, query);
    // Clamped to the new list, and to 0 when the list is empty.
    m_highlight = std::clamp(m_highlight, 0, std::max(int(m_entries.size()) - 1, 0));
}

void NewTaskDraft::closePicker()
{
    m_picker = PickerKind::None;
    m_query.clear();
    m_triggerAt = -1;
    m_entries.clear();
    m_highlight = 0;
}

QList<PickerEntry> NewTaskDraft::candidates(PickerKind kind, const QString &query) const
{
    QList<PickerEntry> entries;
    switch (kind) {
    case PickerKind::None:
        break;
    case PickerKind::Assignee:
        for (const DraftAgent &agent : m_sources.agents) {
            if (matches(agent.name, query) || matches(agent.role, query))
                entries.append({ PickerEntry::Kind::Agent, agent.id, agent.name, agent.role, agent.id });
        }
        for (const DraftPerson &person : m_sources.people) {
            if (matches(person.name, query) || matches(person.email, query))
                entries.append({ PickerEntry::Kind::Person, person.id, person.name, person.email, {} });
        }
        break;
    case PickerKind::Flow:
        for (const DraftRun &run : m_sources.runs) {
            if (matches(run.name, query))
                entries.append({ PickerEntry::Kind::Run, run.id, run.name, run.projectName, {} });
        }
        break;
    // With an agent assigned, only that agent's skills are offered, with the description as
    // subtitle. Otherwise every agent's skills are listed with the agent's name in front,
    // including when the assigned id matches no agent.
    case PickerKind::Skill: {
        const DraftAgent *assigned = m_assigneeType == model::AssigneeKind::Agent && m_assigneeId
            ? findAgent(*m_assigneeId)
            : nullptr;
        for (const DraftAgent &agent : m_sources.agents) {
            if (assigned && &agent != assigned)
                continue;
            for (const DraftSkill &skill : agent.skills) {
                if (!matches(skill.name, query) && !matches(skill.description, query))
                    continue;
                const QString subtitle
                    = assigned ? skill.description : agent.name + QStringLiteral(" · ") + skill.description;
                entries.append({ PickerEntry::Kind::Skill, skill.id, skill.name, subtitle, agent.id });
            }
        }
        break;
    }
    }
    return entries;
}

void NewTaskDraft::choose(int index)
{
    // Any index is ignored while the list is empty.
    if (index < 0 || index >= m_entries.size())
        return;
    const PickerEntry entry = m_entries[index];
    // Removes the sign and the query: for "fix @an" with the sign at 4 and query "an", three
    // characters go and "fix " remains.
    if (m_triggerAt >= 0)
        m_title.remove(m_triggerAt, 1 + m_query.size());
    switch (entry.kind) {
    case PickerEntry::Kind::Agent:
        m_assigneeType = model::AssigneeKind::Agent;
        m_assigneeId = entry.id;
        // The old skill belonged to the previous assignee, so it is dropped.
        m_skillId.reset();
        becomeFlowTask();
        break;
    case PickerEntry::Kind::Person:
        m_assigneeType = model::AssigneeKind::Human;
        m_assigneeId = entry.id;
        m_skillId.reset();
        becomeFlowTask();
        break;
    case PickerEntry::Kind::Run:
        m_runId = entry.id;
        m_personal = false;
        break;
    case PickerEntry::Kind::Skill:
        m_skillId = entry.id;
        // A skill brings its agent: choosing it assigns that agent unless it is already assigned.
        if (m_assigneeType != model::AssigneeKind::Agent || m_assigneeId != entry.agentId) {
            m_assigneeType = model::AssigneeKind::Agent;
            m_assigneeId = entry.agentId;
        }
        becomeFlowTask();
        break;
    }
    // Closing afterwards resets the entries and the highlight for the next trigger.
    closePicker();
}

// Assigning someone only makes sense on a flow: a personal draft moves to the chosen run, or to
// the first run when none is chosen.
void NewTaskDraft::becomeFlowTask()
{
    if (!m_personal)
        return;
    m_personal = false;
    // With no runs at all the run id stays empty, so canSubmit stays false until the user picks
    // personal.
    if (m_runId.isEmpty() && !m_sources.runs.isEmpty())
        m_runId = m_sources.runs.first().id;
}

// Clears everything that belongs to a flow task.
void NewTaskDraft::choosePersonal()
{
    m_personal = true;
    m_runId.clear();
    m_assigneeType.reset();
    m_assigneeId.reset();
    m_skillId.reset();
}

// The id is stored as given; the dialog reports an id that is not in the sources as a missing
// flow.
void NewTaskDraft::chooseRun(const QString &runId)
{
    m_personal = false;
    m_runId = runId;
}

void NewTaskDraft::chooseAssignee(
    const std::optional<model::AssigneeKind> &type, const std::optional<QString> &id)
{
    // Type and id are kept together: if either is absent, both are cleared.
    m_assigneeType = id ? type : std::nullopt;
    m_assigneeId = type ? id : std::nullopt;
    m_skillId.reset();
}

void NewTaskDraft::chooseSkill(const std::optional<QString> &skillId)
{
    m_skillId = skillId;
}

// Replaces the title. Assignment happens only when the intent names both a kind and an id, and it
// also makes the draft a flow task. An agent keeps the intent's skill, while a person gets none.
// Priority, status, due date and description are left as they were.
void NewTaskDraft::applySpokenRequest(const language::TaskIntent &intent)
{
    closePicker();
    m_title = intent.title;
    if (intent.assigneeId && intent.assigneeType != language::IntentAssignee::None) {
        m_assigneeType = intent.assigneeType == language::IntentAssignee::Agent ? model::AssigneeKind::Agent
                                                                                : model::AssigneeKind::Human;
        m_assigneeId = intent.assigneeId;
        m_skillId = m_assigneeType == model::AssigneeKind::Agent ? intent.skillId : std::nullopt;
        m_personal = false;
    }
    // A personal task has no run: the reader always proposes one when any exists, so it only
    // counts once the request made this a flow task.
    if (!m_personal && !intent.runId.isEmpty())
        m_runId = intent.runId;
}

bool NewTaskDraft::canSubmit() const
{
    // A title of only spaces is refused. A flow task also needs a run id, though not one that
    // exists in the sources.
    return !m_title.trimmed().isEmpty() && (m_personal || !m_runId.isEmpty());
}

std::optional<model::Task> NewTaskDraft::submit(
    const QString &taskId, const QString &nowIso, const QString &userId)
{
    // Quick-add words are taken only when no picker is open, so a title ending in "@an" is
    // submitted as typed.
    if (m_picker == PickerKind::None)
        readQuickAddWords(true);
    if (!canSubmit())
        return std::nullopt;
    model::Task task;
    task.id = taskId;
    task.title = m_title.trimmed();
    task.description = description.trimmed();
    task.status = status;
    task.priority = priority;
    if (dueDate)
        task.dueDate = dueDate->toString(Qt::ISODate);
    task.createdAt = task.updatedAt = nowIso;
    // A personal task is assigned to the submitting user as a human, whatever assignee the draft
    // held.
    if (m_personal) {
        task.isPersonal = true;
        task.assigneeType = model::AssigneeKind::Human;
        task.assigneeId = userId;
        return task;
    }
    task.workflowRunId = m_runId;
    // The type and id are stored only as a pair, and a skill only with an agent assignee.
    task.assigneeType = m_assigneeId ? m_assigneeType : std::nullopt;
    task.assigneeId = m_assigneeType ? m_assigneeId : std::nullopt;
    task.skillId = task.assigneeType == model::AssigneeKind::Agent ? m_skillId : std::nullopt;
    if (const DraftRun *run = findRun(m_runId)) {
        // The order is the run's task count when the draft opened; for example, 3 for a run that
        // had 3 tasks.
        task.order = run->taskCount;
        // The run's own area wins. Otherwise the project's area is used only when it has exactly
        // one; with none or several, the task gets no area.
        if (run->areaId)
            task.areaId = run->areaId;
        else if (run->projectAreaIds.size() == 1)
            task.areaId = run->projectAreaIds.first();
    }
    return task;
}

// Linear scan in which the first match wins. The pointer refers to the draft's copy of the sources
// and stays valid until the draft itself is replaced.
const DraftAgent *NewTaskDraft::findAgent(const QString &id) const
{
    for (const DraftAgent &agent : m_sources.agents) {
        if (agent.id == id)
            return &agent;
    }
    return nullptr;
}

const DraftPerson *NewTaskDraft::findPerson(const QString &id) const
{
    for (const DraftPerson &person : m_sources.people) {
        if (person.id == id)
            return &person;
    }
    return nullptr;
}

const DraftRun *NewTaskDraft::findRun(const QString &id) const
{
    for (const DraftRun &run : m_sources.runs) {
        if (run.id == id)
            return &run;
    }
    return nullptr;
}

// Empty unless an agent is assigned and found in the snapshot.
QList<DraftSkill> NewTaskDraft::assigneeSkills() const
{
    if (m_assigneeType != model::AssigneeKind::Agent || !m_assigneeId)
        return {};
    const DraftAgent *agent = findAgent(*m_assigneeId);
    return agent ? agent->skills : QList<DraftSkill> {};
}

} // namespace tw::tasks
