/*
 * Backs the QML agent panel for one task. It listens to the task store, agent store and
 * dispatcher, and refresh() rebuilds profile, skill, skill list, input fields, context files and
 * phase from them before emitting changed. Under QML, classBegin sets m_settingUp, so follow() and
 * refresh() wait for componentComplete. fetchForSkill() asks the backend, once per agent/skill
 * pair, for the agent's backend id and context needs, the provider keys, and for the daily
 * briefing, the calendar connection. Typing is buffered and saved by a single-shot timer; run()
 * saves it directly before dispatching.
 */
#include "agents/views/AgentPanelModel.h"

#include "agents/catalog/AgentAssignee.h"
#include "agents/dispatch/AgentDispatcher.h"
#include "agents/dispatch/DispatchRequest.h"
#include "agents/dispatch/Log.h"
#include "cloud/BackendClient.h"
#include "vault/VaultLayout.h"

namespace tw::agents {

namespace {
// The skill id that turns on the calendar fetch and the today's-events control.
const QLatin1String dailyBriefing { "daily-briefing" };
}

AgentPanelModel::AgentPanelModel(QObject *parent)
    : QObject(parent)
{
    // scheduleSave restarts the timer on every keystroke, so the save fires 600 ms after the last
    // one.
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(saveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &AgentPanelModel::saveInputs);
}

void AgentPanelModel::setStores(stores::Stores *stores)
{
    if (m_stores == stores)
        return;
    // The old store's connections are dropped so its signals no longer refresh this panel;
    // follow() connects the new one.
    if (m_stores) {
        m_stores->tasks().disconnect(this);
        m_stores->agents().disconnect(this);
    }
    m_stores = stores;
    // inputsChanged is the notify signal of stores, services and taskId alike.
    emit inputsChanged();
    follow();
}

void AgentPanelModel::setServices(AgentServices *services)
{
    if (m_services == services)
        return;
    if (m_services && m_services->dispatcher())
        m_services->dispatcher()->disconnect(this);
    m_services = services;
    emit inputsChanged();
    follow();
}

void AgentPanelModel::setTaskId(const QString &taskId)
{
    if (m_taskId == taskId)
        return;
    // Flushing must come before m_taskId changes, because saveInputs writes to m_taskId. Typing
    // would otherwise land in the new task.
    flushInputs();
    m_taskId = taskId;
    // A failure shown for the previous task does not carry over.
    m_failed = false;
    m_error.clear();
    emit inputsChanged();
    refresh();
}

void AgentPanelModel::componentComplete()
{
    // By now QML has set every bound property, so the panel connects and refreshes once.
    m_settingUp = false;
    follow();
}

void AgentPanelModel::follow()
{
    if (m_settingUp)
        return;
    if (m_stores) {
        // Disconnecting first keeps repeated calls from setStores, setServices and
        // componentComplete from connecting the same handlers twice.
        m_stores->tasks().disconnect(this);
        m_stores->agents().disconnect(this);
        connect(&m_stores->tasks(), &stores::TaskStore::taskChanged, this, [this](const QString &id) {
            if (id == m_taskId)
                refresh();
        });
        connect(&m_stores->tasks(), &stores::TaskStore::tasksReset, this, &AgentPanelModel::refresh);
        connect(&m_stores->agents(), &stores::AgentStore::publicAgentsReset, this, &AgentPanelModel::refresh);
    }
    if (m_services && m_services->dispatcher()) {
        m_services->dispatcher()->disconnect(this);
        connect(
            m_services->dispatcher(), &AgentDispatcher::dispatchingChanged, this, [this](const QString &id) {
                if (id == m_taskId)
                    refresh();
            });
    }
    refresh();
}

const model::Task *AgentPanelModel::task() const
{
    return m_stores ? m_stores->tasks().findById(m_taskId) : nullptr;
}

void AgentPanelModel::refresh()
{
    if (m_settingUp)
        return;
    const model::Task *t = task();
    // Without a task or an assigned agent, the profile is empty and shown() is false.
    const auto agent = t ? assignedAgent(*t) : std::nullopt;
    m_profile = agent ? m_stores->agents().resolveProfile(*agent) : std::nullopt;
    m_skill.reset();
    // A skill is set only when the task names one that the profile has.
    if (m_profile && t->skillId)
        if (const model::Skill *skill = m_profile->skill(*t->skillId))
            m_skill = *skill;
    m_skills.setSkills(m_profile ? m_profile->skills : QList<model::Skill> {});
    // Typing not yet saved wins over the stored inputs.
    if (!m_savePending)
        m_inputs.setFields(m_skill ? m_skill->inputSchema : QList<model::SkillInput> {},
            t ? t->inputs.value_or(model::InputValues {}) : model::InputValues {});
    m_contextFiles
        = t ? t->contextFiles.value_or(QList<model::ContextFile> {}) : QList<model::ContextFile> {};
    const bool dispatching
        = m_services && m_services->dispatcher() && m_services->dispatcher()->isDispatching(m_taskId);
    // m_starting is passed to panelPhase like dispatching, covering the time before the dispatcher
    // knows about the task.
    m_phase = t ? panelPhase(*t, dispatching || m_starting, m_failed) : PanelPhase::Form;
    // Called on every refresh; it returns early unless the agent/skill pair changed.
    fetchForSkill();
    emit changed();
}

void AgentPanelModel::fetchForSkill()
{
    if (!m_services || !m_profile || !m_skill)
        return;
    // Example: profile "writer" with skill "daily-briefing" gives "writer/daily-briefing". A
    // refresh with the same pair sends nothing.
    const QString key = m_profile->id + QLatin1Char('/') + m_skill->id;
    if (key == m_fetchedFor)
        return;
    m_fetchedFor = key;
    // With the id cleared, canRun stays false until the catalog answer names the agent.
    m_backendAgentId.clear();
    m_bcDeps.clear();
    cloud::BackendClient &backend = m_services->backend();
    const QString slug = m_profile->id;
    const QString skillId = m_skill->id;
    // The catalog again, for the agent's backend id and the skill's context needs.
    backend.agents().list().then(
        this, [this, key, slug, skillId](const cloud::Reply<QList<cloud::CatalogAgent>> &listed) {
            // A reply for an earlier pair is dropped, since m_fetchedFor changed when the user
            // switched agent or skill.
            if (key != m_fetchedFor || !listed.ok())
                return;
            for (const cloud::CatalogAgent &agent : listed.value()) {
                // The profile id is matched against both the catalog slug and the catalog id.
                if (agent.slug != slug && agent.id != slug)
                    continue;
                m_backendAgentId = agent.id;
                for (const model::Skill &skill : agent.skills)
                    if (skill.id == skillId)
                        m_bcDeps = skill.bcDeps.value_or(QStringList {});
                // The first matching agent ends the search. If its skills lack this skill id,
                // m_bcDeps stays empty.
                break;
            }
            emit changed();
        });
    backend.keys().list().then(this, [this, key](const cloud::Reply<QList<cloud::ProviderKey>> &listed) {
        if (key != m_fetchedFor || !listed.ok())
            return;
        // The list and choice are rebuilt from scratch on every answer.
        m_keys.clear();
        m_keyIndex = -1;
        for (const cloud::ProviderKey &k : listed.value())
            if (k.provider == QLatin1String("anthropic") && k.status == QLatin1String("active")) {
                // The first default key wins. Example: [A, B default, C default] gives index 1.
                if (k.isDefault && m_keyIndex < 0)
                    m_keyIndex = int(m_keys.size());
                m_keys << k;
            }
        // With no default, the first key is chosen. With no active key the index stays -1, which
        // keeps canGenerate and canRun false.
        if (m_keyIndex < 0 && !m_keys.isEmpty())
            m_keyIndex = 0;
        emit keysChanged();
        emit changed();
    });
    // Reset for every new pair. Other skills never fetch, so the calendar stays hidden.
    m_calendarConnected = false;
    if (skillId == dailyBriefing) {
        backend.connectors().list().then(
            this, [this, key](const cloud::Reply<QList<cloud::ConnectorAccount>> &listed) {
                if (key != m_fetchedFor || !listed.ok())
                    return;
                m_calendarConnected = std::any_of(
                    listed.value().cbegin(), listed.value().cend(), [](const cloud::ConnectorAccount &a) {
                        return a.provider == QLatin1String("google-calendar");
                    });
                emit changed();
            });
    }
}

QStringList AgentPanelModel::keyLabels() const
{
    QStringList labels;
    for (const cloud::ProviderKey &k : m_keys)
        labels << (k.label && !k.label->isEmpty() ? *k.label : k.keyFingerprint);
    return labels;
}

void AgentPanelModel::setKeyIndex(int index)
{
    // An out-of-range index or the current one changes nothing and emits nothing.
    if (index < 0 || index >= m_keys.size() || index == m_keyIndex)
        return;
    m_keyIndex = index;
    emit keysChanged();
    emit changed();
}

bool AgentPanelModel::canGenerate() const
{
    return m_skill && m_keyIndex >= 0 && (m_phase == PanelPhase::Form || m_phase == PanelPhase::Failed);
}

bool AgentPanelModel::calendarShown() const
{
    return m_skill && m_skill->id == dailyBriefing && m_calendarConnected
        && (m_phase == PanelPhase::Form || m_phase == PanelPhase::Failed);
}

bool AgentPanelModel::canRun() const
{
    // Beyond canGenerate's conditions, this also needs the backend agent id, no start in progress,
    // and the required inputs filled.
    return m_skill && !m_backendAgentId.isEmpty() && m_keyIndex >= 0 && !m_starting
        && (m_phase == PanelPhase::Form || m_phase == PanelPhase::Failed)
        && requiredInputsFilled(m_skill->inputSchema, m_inputs.values());
}

QString AgentPanelModel::runText() const
{
    return m_phase == PanelPhase::Failed ? QStringLiteral("Try again")
                                         : QStringLiteral("Run with %1").arg(agentName());
}

QString AgentPanelModel::projectId() const
{
    const model::Task *t = task();
    // Empty without stores, task or run.
    const model::FlowRun *run = t && m_stores ? m_stores->runs().findById(t->workflowRunId) : nullptr;
    return run ? run->projectId : QString();
}

void AgentPanelModel::chooseSkill(const QString &skillId)
{
    // Only skills of the current agent are accepted.
    if (!m_profile || !m_profile->skill(skillId))
        return;
    stores::TaskChanges change;
    change.skillId = skillId;
    m_stores->tasks().updateTask(m_taskId, change);
}

void AgentPanelModel::editInput(int row, const QString &value)
{
    // Typing is ignored while the agent runs.
    if (m_phase == PanelPhase::Running || !m_inputs.setValue(row, value))
        return;
    scheduleSave();
    emit changed(); // "Run" may become possible
}

void AgentPanelModel::scheduleSave()
{
    // While a save is pending, refresh keeps the typed values instead of reloading the stored
    // ones.
    m_savePending = true;
    m_saveTimer.start();
}

void AgentPanelModel::flushInputs()
{
    if (m_savePending)
        saveInputs();
}

void AgentPanelModel::saveInputs()
{
    // Called from flushInputs as well as on timeout, so the timer is stopped here.
    m_saveTimer.stop();
    m_savePending = false;
    // Without a task or skill, the pending typing is dropped.
    if (!task() || !m_skill)
        return;
    stores::TaskChanges change;
    change.inputs = nonBlankInputs(m_skill->inputSchema, m_inputs.values());
    m_stores->tasks().updateTask(m_taskId, change);
}

void AgentPanelModel::setContextFiles(const QList<model::ContextFile> &files)
{
    const model::Task *t = task();
    // An unchanged list is not written again.
    if (!t || t->contextFiles == files)
        return;
    stores::TaskChanges change;
    change.contextFiles = files;
    m_stores->tasks().updateTask(m_taskId, change);
}

void AgentPanelModel::generateInputs()
{
    const model::Task *t = task();
    // m_generating keeps a second request from starting while one is open.
    if (!canGenerate() || m_generating || !t || !m_services)
        return;
    cloud::InputsRequest request;
    // canGenerate guarantees m_keyIndex is at least 0, so a key is selected.
    request.userApiKeyId = m_keys.at(m_keyIndex).id;
    request.skillName = m_skill->name;
    request.skillDescription = m_skill->description;
    request.inputSchema = m_skill->inputSchema;
    request.taskTitle = t->title;
    // Empty descriptions stay unset rather than being sent as empty text; the project fields below
    // do the same.
    if (!t->description.isEmpty())
        request.taskDescription = t->description;
    if (const model::FlowRun *run = m_stores->runs().findById(t->workflowRunId)) {
        if (const model::Project *project = m_stores->projects().findProject(run->projectId)) {
            request.projectName = project->name;
            if (!project->description.isEmpty())
                request.projectDescription = project->description;
            if (!project->goal.isEmpty())
                request.projectGoal = project->goal;
        }
        // The other tasks of the same run are sent as context for the suggestion.
        for (const model::Task &sibling : m_stores->tasks().getTasksForRun(run->id))
            if (sibling.id != t->id)
                request.siblingTasks.append({ sibling.title,
                    sibling.description.isEmpty() ? std::nullopt : std::optional(sibling.description) });
    }
    m_generating = true;
    emit changed();
    m_services->backend().inputs().run(request).then(
        this, [this, taskId = m_taskId](const cloud::Reply<model::InputValues> &suggested) {
            // Cleared whatever the outcome, so the button returns even after a failure.
            m_generating = false;
            if (!suggested.ok()) {
                qCWarning(lcAgents).noquote() << "Generate inputs failed:" << suggested.error().message();
            } else if (taskId == m_taskId && m_skill) {
                // What the user typed meanwhile is in the fields now; only empty ones are filled.
                m_inputs.setFields(m_skill->inputSchema,
                    fillGenerated(m_skill->inputSchema, m_inputs.values(), suggested.value()));
                // Generated values are saved with the same delay as typing.
                scheduleSave();
            }
            emit changed();
        });
}

void AgentPanelModel::loadTodaysEvents()
{
    if (!calendarShown() || m_loadingEvents || !m_services || !m_stores)
        return;
    // The date input is read through vault::dateFromText, with today's date as the fallback, and
    // then parsed as an ISO date.
    const QDate day = QDate::fromString(
        vault::dateFromText(m_inputs.values().value(QStringLiteral("date")), m_stores->clock().todayDate()),
        Qt::ISODate);
    m_loadingEvents = true;
    emit changed();
    m_services->backend().connectors().googleCalendar().events(day).then(
        this, [this, taskId = m_taskId](const cloud::Reply<QList<cloud::CalendarEvent>> &events) {
            m_loadingEvents = false;
            // Events for a task the panel has since left are discarded.
            if (events.ok() && taskId == m_taskId) {
                // Every row whose field is named "events" gets the formatted list.
                for (int row = 0; row < m_inputs.count(); ++row)
                    if (m_inputs.schema().at(row).name == QLatin1String("events"))
                        m_inputs.setValue(row, calendarEventsText(events.value()));
                scheduleSave();
            }
            emit changed();
        });
}

void AgentPanelModel::run()
{
    const model::Task *t = task();
    if (!canRun() || !t || !m_services || !m_services->dispatcher())
        return;
    // Set before the save and refresh, so the phase shows the start and canRun is false while
    // runTask is set up.
    m_starting = true;
    m_failed = false;
    m_error.clear();
    // What the run is made with is saved first.
    stores::TaskChanges save;
    save.inputs = nonBlankInputs(m_skill->inputSchema, m_inputs.values());
    save.contextFiles = m_contextFiles;
    // The inputs are saved directly below, so the debounced save is cancelled.
    m_saveTimer.stop();
    m_savePending = false;
    m_stores->tasks().updateTask(m_taskId, save);
    // Re-read after updateTask, so the request is built from the saved task.
    t = task();
    cloud::RemoteTaskRequest request = dispatchRequest(*t, m_backendAgentId, m_keys.at(m_keyIndex).id);
    // Unlike save.inputs, blank values are kept here.
    request.userProvided = m_inputs.values(); // every current input, as the form holds it
    refresh();
    m_services->dispatcher()
        ->runTask(m_taskId, request)
        .then(this, [this, taskId = m_taskId](const cloud::Reply<QString> &created) {
            m_starting = false;
            // m_starting is cleared either way. The failure is shown only if the panel still shows
            // that task.
            if (taskId == m_taskId && !created.ok()) {
                m_failed = true;
                const QString message = created.error().message();
                // An empty error message falls back to a generic text.
                m_error = message.isEmpty() ? QStringLiteral("Failed to dispatch task") : message;
            }
            refresh();
        });
}

void AgentPanelModel::rerun()
{
    if (!task())
        return;
    m_failed = false;
    m_error.clear();
    stores::TaskChanges again;
    // emplace() gives output and serverTaskId an empty value, so the change carries both fields
    // set to empty rather than omitting them.
    again.output.emplace();
    again.serverTaskId.emplace();
    m_stores->tasks().updateTask(m_taskId, again);
}

void AgentPanelModel::takeContextFiles(docs::ContextPickerModel *picker)
{
    // A null picker is ignored.
    if (picker)
        setContextFiles(picker->files());
}

} // namespace tw::agents
