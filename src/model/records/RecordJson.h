#pragma once

#include "model/records/Agent.h"
#include "model/records/Area.h"
#include "model/records/FlowRun.h"
#include "model/records/FlowTemplate.h"
#include "model/records/InputValues.h"
#include "model/records/Notification.h"
#include "model/records/Project.h"
#include "model/records/Task.h"
#include "model/records/TaskComment.h"
#include "model/records/VaultDoc.h"
#include "model/records/Workspace.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

#include <optional>

// JSON for every record, order-preserving. Writers emit the record's fields in their declared
// order; an absent field is left out and a null field is written as null. Readers never throw:
// a missing key or a value of the wrong type gives the field's default, and a value that is not
// an object gives a default record.
namespace tw::model::json {

using Json = nlohmann::ordered_json;

// Text <-> JSON. Parsing fails with a readable message (also for invalid UTF-8) instead of throwing.
std::optional<Json> parse(const QString &text, QString *error = nullptr);
std::optional<Json> parse(const QByteArray &utf8, QString *error = nullptr);
QString toText(const Json &value); // compact

// Small values.
Json fromStringList(const QStringList &list);
QStringList toStringList(const Json &value); // non-string entries are skipped
Json fromInputs(const InputValues &inputs); // {"name": "value", ...} in entry order
InputValues toInputs(const Json &value); // non-string values are skipped
Json fromSkillInputs(const QList<SkillInput> &schema); // {"name": {label, required, type, placeholder?}}
QList<SkillInput> toSkillInputs(const Json &value);

// Records.
Json from(const Workspace &r);
Json from(const WorkspaceMember &r);
Json from(const WorkspaceUser &r);
Json from(const Area &r);
Json from(const Project &r);
Json from(const TemplateTask &r);
Json from(const FlowTemplate &r);
Json from(const FlowRun &r);
Json from(const ContextFile &r);
Json from(const Task &r);
Json from(const TaskComment &r);
Json from(const Notification &r);
Json from(const Skill &r);
Json from(const Agent &r);
Json from(const AgentProfile &r);
Json from(const VaultDoc &r);

Workspace toWorkspace(const Json &j);
WorkspaceMember toWorkspaceMember(const Json &j);
WorkspaceUser toWorkspaceUser(const Json &j);
Area toArea(const Json &j);
Project toProject(const Json &j); // a missing scope is taken from the workspace id
TemplateTask toTemplateTask(const Json &j);
FlowTemplate toFlowTemplate(const Json &j);
FlowRun toFlowRun(const Json &j);
ContextFile toContextFile(const Json &j);
Task toTask(const Json &j);
TaskComment toTaskComment(const Json &j);
Notification toNotification(const Json &j);
Skill toSkill(const Json &j);
Agent toAgent(const Json &j);
AgentProfile toAgentProfile(const Json &j);
VaultDoc toVaultDoc(const Json &j);

// Lists of records, as the index keeps them in JSON columns. Entries that are not objects are
// skipped; a value that is not an array gives an empty list.
Json fromTemplateTasks(const QList<TemplateTask> &tasks);
QList<TemplateTask> toTemplateTasks(const Json &value);
Json fromContextFiles(const QList<ContextFile> &files);
QList<ContextFile> toContextFiles(const Json &value);

} // namespace tw::model::json
