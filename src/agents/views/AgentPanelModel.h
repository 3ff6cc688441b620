#pragma once

#include "agents/views/AgentPanelRules.h"
#include "agents/views/AgentServices.h"
#include "agents/views/InputFieldsModel.h"
#include "agents/views/SkillListModel.h"
#include "cloud/ProviderKey.h"
#include "docs/context/ContextPickerModel.h"
#include "model/stores/Stores.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace tw::agents {

// The agent panel of a task page: choosing a skill, filling its inputs (saved 600 ms after the
// last keystroke, suggested by "Generate inputs" without touching typed values, today's calendar
// for the daily briefing), the context files, the provider key, and running the task; then the
// agent at work, the output written, and "Re-run". Every change of the task goes through the
// task store.
class AgentPanelModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY inputsChanged)
    Q_PROPERTY(tw::agents::AgentServices *services READ services WRITE setServices NOTIFY inputsChanged)
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY inputsChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString agentName READ agentName NOTIFY changed)
    Q_PROPERTY(bool needsSkill READ needsSkill NOTIFY changed)
    Q_PROPERTY(tw::agents::SkillListModel *skills READ skills CONSTANT)
    Q_PROPERTY(QString skillName READ skillName NOTIFY changed)
    Q_PROPERTY(QString phase READ phase NOTIFY changed) // "form", "running", "done", "failed"
    Q_PROPERTY(tw::agents::InputFieldsModel *inputs READ inputs CONSTANT)
    Q_PROPERTY(QStringList keyLabels READ keyLabels NOTIFY keysChanged)
    Q_PROPERTY(int keyIndex READ keyIndex WRITE setKeyIndex NOTIFY keysChanged)
    Q_PROPERTY(bool canGenerate READ canGenerate NOTIFY changed)
    Q_PROPERTY(bool generating READ generating NOTIFY changed)
    Q_PROPERTY(bool calendarShown READ calendarShown NOTIFY changed)
    Q_PROPERTY(bool loadingEvents READ loadingEvents NOTIFY changed)
    Q_PROPERTY(bool canRun READ canRun NOTIFY changed)
    Q_PROPERTY(QString runText READ runText NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString workingText READ workingText NOTIFY changed)
    // For the context picker placed in the panel: the task's project and the skill's context needs.
    Q_PROPERTY(QString projectId READ projectId NOTIFY changed)
    Q_PROPERTY(QStringList bcDeps READ bcDeps NOTIFY changed)
    Q_PROPERTY(int contextFileCount READ contextFileCount NOTIFY changed)
public:
    static constexpr int saveDelayMs = 600;

    explicit AgentPanelModel(QObject *parent = nullptr);

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    AgentServices *services() const { return m_services; }
    void setServices(AgentServices *services);
    QString taskId() const { return m_taskId; }
    void setTaskId(const QString &taskId);

    bool shown() const { return m_profile.has_value(); }
    QString agentName() const { return m_profile ? m_profile->name : QString(); }
    bool needsSkill() const { return shown() && !m_skill; }
    SkillListModel *skills() { return &m_skills; }
    QString skillName() const { return m_skill ? m_skill->name : QString(); }
    QString phase() const { return panelPhaseText(m_phase); }
    InputFieldsModel *inputs() { return &m_inputs; }
    QStringList keyLabels() const;
    int keyIndex() const { return m_keyIndex; }
    void setKeyIndex(int index);
    bool canGenerate() const;
    bool generating() const { return m_generating; }
    bool calendarShown() const;
    bool loadingEvents() const { return m_loadingEvents; }
    bool canRun() const;
    QString runText() const;
    QString errorText() const { return m_error; }
    QString workingText() const { return QStringLiteral("%1 is working…").arg(agentName()); }
    QString projectId() const;
    QStringList bcDeps() const { return m_bcDeps; }
    int contextFileCount() const { return int(m_contextFiles.size()); }

    Q_INVOKABLE void chooseSkill(const QString &skillId);
    // A keystroke in the field of row `row`; the inputs are saved 600 ms after the last one.
    Q_INVOKABLE void editInput(int row, const QString &value);
    Q_INVOKABLE void generateInputs();
    Q_INVOKABLE void loadTodaysEvents();
    Q_INVOKABLE void run();
    Q_INVOKABLE void rerun();
    // The context picker's choice; saved to the task at once.
    void setContextFiles(const QList<model::ContextFile> &files);
    // The business-context picker's choice, saved on the task as its context files.
    Q_INVOKABLE void takeContextFiles(tw::docs::ContextPickerModel *picker);
    // Saves the inputs now when a save is pending (leaving the page does not lose typing).
    Q_INVOKABLE void flushInputs();

    void classBegin() override { m_settingUp = true; }
    void componentComplete() override;

signals:
    void inputsChanged();
    void changed();
    void keysChanged();

private:
    const model::Task *task() const;
    void follow();
    void refresh();
    void fetchForSkill();
    void saveInputs();
    void scheduleSave();

    QPointer<stores::Stores> m_stores;
    QPointer<AgentServices> m_services;
    QString m_taskId;
    bool m_settingUp = false;

    std::optional<model::AgentProfile> m_profile;
    std::optional<model::Skill> m_skill;
    SkillListModel m_skills;
    InputFieldsModel m_inputs;
    QList<model::ContextFile> m_contextFiles;
    PanelPhase m_phase = PanelPhase::Form;
    QTimer m_saveTimer;
    bool m_savePending = false;

    // Fetched for the chosen skill.
    QString m_fetchedFor; // "{agent}/{skill}" the fetches below were made for
    QString m_backendAgentId; // the catalog agent's backend id, "" until found
    QStringList m_bcDeps;
    QList<cloud::ProviderKey> m_keys; // the active Anthropic keys
    int m_keyIndex = -1;
    bool m_calendarConnected = false;

    bool m_generating = false;
    bool m_loadingEvents = false;
    bool m_starting = false;
    bool m_failed = false;
    QString m_error;
};

} // namespace tw::agents
