/*
 * Converts each model record to an ordered nlohmann JSON object and back, and turns JSON text into
 * values and values into compact text. Writers build objects through str, nullable and putIfSet,
 * so each optional field is either written as null or left out, depending on the helper chosen.
 * Readers look up every key through member and the typed readers built on it, which fall back to a
 * default when a key is missing or has the wrong type. The helpers objectList and arrayOf apply a
 * record reader, or the matching from overload, to each array element in order. No state is shared
 * between calls.
 */
#include "model/records/RecordJson.h"

#include <limits>

namespace tw::model::json {

namespace {

Json str(const QString &s)
{
    // QString::toStdString yields UTF-8, which is the encoding nlohmann expects in its string
    // values.
    return Json(s.toStdString());
}

Json nullable(const std::optional<QString> &s)
{
    // Use this for fields that must appear as an explicit null when unset, in contrast to
    // putIfSet, which drops the key.
    return s ? str(*s) : Json(nullptr);
}

// Fields that are "absent" rather than null are left out entirely.
void putIfSet(Json &j, const char *key, const std::optional<QString> &s)
{
    // ordered_json appends a new key at the moment of assignment, so calling this between other
    // assignments keeps the field in its declared position when it is present.
    if (s)
        j[key] = str(*s);
}

// The returned pointer refers into j and stays valid only while j is alive and unchanged.
const Json *member(const Json &j, const char *key)
{
    // Arrays, scalars and null all behave as an empty object here, so every record reader gives a
    // default record for them.
    if (!j.is_object())
        return nullptr;
    const auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

QString text(const Json &j, const char *key, const QString &fallback = {})
{
    const Json *v = member(j, key);
    // Only string values are accepted: {"id": 5} gives the fallback, not "5". get_ref reads the
    // stored string without copying it first.
    return v && v->is_string() ? QString::fromStdString(v->get_ref<const std::string &>()) : fallback;
}

// A string, or nothing when the key is missing, null or of another type.
std::optional<QString> optionalText(const Json &j, const char *key)
{
    const Json *v = member(j, key);
    // An empty string "" is returned as a set value, so "" and null read back differently.
    if (v && v->is_string())
        return QString::fromStdString(v->get_ref<const std::string &>());
    return std::nullopt;
}

bool boolean(const Json &j, const char *key, bool fallback = false)
{
    const Json *v = member(j, key);
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

// Returns fallback unless the value is a JSON integer that fits in int; floats such as 2.0,
// strings, booleans and null all give fallback.
int integer(const Json &j, const char *key, int fallback = 0)
{
    const Json *v = member(j, key);
    if (!v)
        return fallback;
    // Tested before is_number_integer, which is also true for unsigned values. Reading
    // 18446744073709551615 as int64 would wrap to -1 and pass the range check.
    if (v->is_number_unsigned()) {
        const auto n = v->get<std::uint64_t>();
        // For example, 2147483648 exceeds INT_MAX and gives fallback, while 7 becomes 7.
        return n <= std::uint64_t(std::numeric_limits<int>::max()) ? int(n) : fallback;
    }
    if (v->is_number_integer()) {
        // Negative numbers are parsed as signed, so -5 arrives here and is kept.
        const auto n = v->get<std::int64_t>();
        return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max() ? int(n)
                                                                                            : fallback;
    }
    return fallback;
}

QStringList textList(const Json &j, const char *key)
{
    const Json *v = member(j, key);
    // A missing key gives an empty list. toStringList already handles values that are not arrays.
    return v ? toStringList(*v) : QStringList {};
}

// Element order is kept. For [{...}, 5, null] only the first element is read, and the non-objects
// are dropped without being counted.
template <typename T, typename F> QList<T> objectList(const Json &value, F read)
{
    QList<T> out;
    if (!value.is_array())
        return out;
    for (const Json &e : value) {
        if (e.is_object())
            out.append(read(e));
    }
    return out;
}

template <typename T> Json arrayOf(const QList<T> &items)
{
    // Starting from an explicit array means an empty list is written as [] and not as null.
    Json a = Json::array();
    for (const T &item : items)
        a.push_back(from(item));
    return a;
}

} // namespace

// ---- Text -------------------------------------------------------------------------------

std::optional<Json> parse(const QByteArray &utf8, QString *error)
{
    // Reads raw bytes. Syntax errors and invalid UTF-8 are reported as parse_error, a kind of
    // Json::exception, and are caught below.
    try {
        return Json::parse(utf8.cbegin(), utf8.cend());
    } catch (const Json::exception &e) {
        // error may be null; when it is not, the library's message is stored after a fixed prefix.
        if (error)
            *error = QStringLiteral("Invalid JSON: ") + QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

std::optional<Json> parse(const QString &text, QString *error)
{
    // Encodes to UTF-8 and defers to the byte overload, so both overloads report errors the same
    // way.
    return parse(text.toUtf8(), error);
}

QString toText(const Json &value)
{
    // An indent of -1 gives the most compact output. ensure_ascii=false keeps non-ASCII characters
    // as UTF-8, and the replace handler substitutes U+FFFD for invalid UTF-8 where dump would
    // otherwise throw.
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// ---- Small values -----------------------------------------------------------------------

Json fromStringList(const QStringList &list)
{
    // Every entry is written as a string, in list order.
    Json a = Json::array();
    for (const QString &s : list)
        a.push_back(s.toStdString());
    return a;
}

QStringList toStringList(const Json &value)
{
    QStringList out;
    // A value that is not an array, including null, gives an empty list.
    if (!value.is_array())
        return out;
    for (const Json &e : value) {
        if (e.is_string())
            out.append(QString::fromStdString(e.get_ref<const std::string &>()));
    }
    return out;
}

Json fromInputs(const InputValues &inputs)
{
    // If a name occurs twice, ordered_json keeps the first position and stores the later value
    // there.
    Json o = Json::object();
    for (const auto &[name, value] : inputs)
        o[name.toStdString()] = value.toStdString();
    return o;
}

InputValues toInputs(const Json &value)
{
    InputValues out;
    // Anything but an object gives empty inputs. Keys are passed to set in the object's stored
    // order.
    if (!value.is_object())
        return out;
    for (const auto &[name, v] : value.items()) {
        if (v.is_string())
            out.set(QString::fromStdString(name), QString::fromStdString(v.get_ref<const std::string &>()));
    }
    return out;
}

Json fromSkillInputs(const QList<SkillInput> &schema)
{
    // The schema is keyed by input name, so list order becomes key order, and inputs sharing a
    // name collapse into the last one.
    Json o = Json::object();
    for (const SkillInput &in : schema) {
        Json field = Json::object();
        field["label"] = str(in.label);
        // label, required and type are always written; only placeholder can be missing.
        field["required"] = in.required;
        field["type"] = str(in.type);
        putIfSet(field, "placeholder", in.placeholder);
        o[in.name.toStdString()] = std::move(field);
    }
    return o;
}

QList<SkillInput> toSkillInputs(const Json &value)
{
    QList<SkillInput> out;
    // A schema that is not an object yields no inputs.
    if (!value.is_object())
        return out;
    for (const auto &[name, field] : value.items()) {
        // Entries that are not objects are skipped and not replaced with blanks.
        if (!field.is_object())
            continue;
        // Positional brace initialization, so the arguments must follow SkillInput's member order.
        // A missing label or type reads as "", and a missing required reads as false.
        out.append(SkillInput { QString::fromStdString(name), text(field, "label"),
            boolean(field, "required"), text(field, "type"), optionalText(field, "placeholder") });
    }
    return out;
}

// ---- Workspaces -------------------------------------------------------------------------

Json from(const Workspace &r)
{
    Json j = Json::object();
    j["id"] = str(r.id);
    j["name"] = str(r.name);
    j["description"] = str(r.description);
    // An unset root path is written as null, and optionalText turns null back into an unset value.
    j["rootPath"] = nullable(r.rootPath);
    j["createdAt"] = str(r.createdAt);
    j["updatedAt"] = str(r.updatedAt);
    return j;
}

Workspace toWorkspace(const Json &j)
{
    Workspace r;
    r.id = text(j, "id");
    r.name = text(j, "name");
    r.description = text(j, "description");
    r.rootPath = optionalText(j, "rootPath");
    r.createdAt = text(j, "createdAt");
    r.updatedAt = text(j, "updatedAt");
    return r;
}

Json from(const WorkspaceMember &r)
{
    Json j = Json::object();
    j["userId"] = str(r.userId);
    j["workspaceId"] = str(r.workspaceId);
    j["role"] = str(r.role.text());
    j["joinedAt"] = str(r.joinedAt);
    return j;
}

WorkspaceMember toWorkspaceMember(const Json &j)
{
    WorkspaceMember r;
    r.userId = text(j, "userId");
    r.workspaceId = text(j, "workspaceId");
    // A missing or non-string role passes an empty string to fromText, whose handling of unknown
    // text decides the role.
    r.role = WorkspaceRole::fromText(text(j, "role"));
    r.joinedAt = text(j, "joinedAt");
    return r;
}

Json from(const WorkspaceUser &r)
{
    Json j = Json::object();
    j["id"] = str(r.id);
    j["name"] = str(r.name);
    j["email"] = str(r.email);
    j["avatarInitials"] = str(r.avatarInitials);
    return j;
}

WorkspaceUser toWorkspaceUser(const Json &j)
{
    WorkspaceUser r;
    r.id = text(j, "id");
    r.name = text(j, "name");
    r.email = text(j, "email");
    r.avatarInitials = text(j, "avatarInitials");
    return r;
}

// ---- Areas and projects -----------------------------------------------------------------

Json from(const Area &r)
{
    Json j = Json::object();
    j["id"] = str(r.id);
    j["workspaceId"] = str(r.workspaceId);
    j["name"] = str(r.name);
    j["description"] = str(r.description);
    j["color"] = str(r.color);
    j["memberIds"] = fromStringList(r.memberIds);
    j["isDefault"] = r.isDefault;
    return j;
}

Area toArea(const Json &j)
{
    Area r;
    r.id = text(j, "id");
    r.workspaceId = text(j, "workspaceId");
    r.name = text(j, "name");
    r.description = text(j, "description");
    // r still holds Area's default color here, so a missing or non-string color keeps that default
    // instead of becoming "".
    r.color = text(j, "color", r.color);
    r.memberIds = textList(j, "memberIds");
    r.isDefault = boolean(j, "isDefault");
    return r;
}

Json from(const Project &r)
{
    Json j = Json::object();
    j["id"] = str(r.id);
    j["workspaceId"] = str(r.workspaceId);
    j["scope"] = str(r.scope);
    j["areaIds"] = fromStringList(r.areaIds);
    j["name"] = str(r.name);
    j["description"] = str(r.description);
    j["goal"] = str(r.goal);
    j["owner"] = str(r.owner);
    j["startDate"] = nullable(r.startDate);
    j["dueDate"] = nullable(r.dueDate);
    j["status"] = str(r.status.text());
    j["createdAt"] = str(r.createdAt);
    j["updatedAt"] = str(r.updatedAt);
    return j;
}

Project toProject(const Json &j)
{
    Project r;
    r.id = text(j, "id");
    r.workspaceId = text(j, "workspaceId");
    // Must come after workspaceId is read: the fallback scope is derived from the workspace id
    // just stored.
    r.scope = text(j, "scope", projectScopeFor(r.workspaceId));
    r.areaIds = textList(j, "areaIds");
    r.name = text(j, "name");
    r.description = text(j, "description");
    r.goal = text(j, "goal");
    r.owner = text(j, "owner");
    r.startDate = optionalText(j, "startDate");
    r.dueDate = optionalText(j, "dueDate");
    // The fallback is the text of Project's default status, so a missing status round-trips
    // through fromText to that default.
    r.status = ProjectStatus::fromText(text(j, "status", r.status.text()));
    r.createdAt = text(j, "createdAt");
    r.updatedAt = text(j, "updatedAt");
    return r;
}

// ---- Flow templates and runs ------------------------------------------------------------

Json from(const TemplateTask &r)
{
    Json j = Json::object();
    j["id"] = str(r.id);
    j["title"] = str(r.title);
    j["description"] = str(r.description);
    j["order"] = r.order;
    j["dependsOn"] = fromStringList(r.dependsOn);
    // An unassigned task (no assigneeType) becomes null, which assigneeKindFromText reads back as
    // unset.
    j["assigneeType"] = nullable(assigneeKindText(r.assigneeType));
    j["agentId"] = nullable(r.agentId);
    j["skillId"] = nullable(r.skillId);
    j["humanId"] = nullable(r.humanId);
    j["requiresReview"] = r.requiresReview;
    j["reviewerId"] = nullable(r.reviewerId);
    j["areaId"] = nullable(r.areaId);
    return j;
}

TemplateTask toTemplateTask(const Json &j)
{
    TemplateTask r;
    r.id = text(j, "id");
    r.title = text(j, "title");
    r.description = text(j, "description");
    // A non-integer order such as 1.5 reads as 0.
    r.order = integer(j, "order");
    r.dependsOn = textList(j, "dependsOn");
    r.assigneeType = assigneeKindFromText(optionalText(j, "assigneeType"));
    r.agentId = optionalText(j, "agentId");
    r.skillId = optionalText(j, "skillId");
    r.humanId = optionalText(j, "humanId");
    r.requiresReview = boolean(j, "requiresReview");
    r.reviewerId = optionalText(j, "reviewerId");
    r.areaId = optionalText(j, "areaId");
    return r;
}

Json fromTemplateTasks(const QList<TemplateTask> &tasks)
{
    return arrayOf(tasks);
}

QList<TemplateTask> toTemplateTasks(const Json &value)
{
    return objectList<TemplateTask>(value, toTemplateTask);
}

Json from(const FlowTemplate &r)
{
    Json j = Json::object();
    j["id"] = str(r.id);
    j["workspaceId"] = str(r.workspaceId);
    j["areaId"] = nullable(r.areaId);
    j["name"] = str(r.name);
    j["description"] = str(r.description);
    j["tags"] = fromStringList(r.tags);
    j["tasks"] = fromTemplateTasks(r.tasks);
    j["flowDependsOnTemplateIds"] = fromStringList(r.flowDependsOnTemplateIds);
    j["createdAt"] = str(r.createdAt);
    j["updatedAt"] = str(r.updatedAt);
    return j;
}

FlowTemplate toFlowTemplate(const Json &j)
{
    FlowTemplate r;
    r.id = text(j, "id");
    r.workspaceId = text(j, "workspaceId");
    r.areaId = optionalText(j, "areaId");
    // A missing name keeps FlowTemplate's default name, not "".
    r.name = text(j, "name", r.name);
    r.description = text(j, "description");
    r.tags = textList(j, "tags");
    // tasks is replaced only when the key exists. A non-array value yields an empty list through
    // objectList.
    if (const Json *tasks = member(j, "tasks"))
        r.tasks = toTemplateTasks(*tasks);
    r.flowDependsOnTemplateIds = textList(j, "flowDependsOnTemplateIds");
    r.createdAt = text(j, "createdAt");
    r.updatedAt = text(j, "updatedAt");
    return r;
}

Json from(const FlowRun &r)
{
    Json j = Json::object();
    j["id"] = str(r.id);
    j["templateId"] = str(r.templateId);
    j["projectId"] = str(r.projectId);
    j["name"] = str(r.name);
    j["status"] = str(r.status.text());
    j["taskIds"] = fromStringList(r.taskIds);
    j["dependsOnRunIds"] = fromStringList(r.dependsOnRunIds);
    j["areaId"] = nullable(r.areaId);
    j["createdAt"] = str(r.createdAt);
    j["updatedAt"] = str(r.updatedAt);
    return j;
}

FlowRun toFlowRun(const Json &j)
{
    FlowRun r;
    r.id = text(j, "id");
    r.templateId = text(j, "templateId");
    r.projectId = text(j, "projectId");
    r.name = text(j, "name");
    r.status = FlowRunStatus::fromText(text(j, "status", r.status.text()));
    r.taskIds = textList(j, "taskIds");
    r.dependsOnRunIds = textList(j, "dependsOnRunIds");
    r.areaId = optionalText(j, "areaId");
    r.createdAt = text(j, "createdAt");
    r.updatedAt = text(j, "updatedAt");
    return r;
}

// ---- Tasks ------------------------------------------------------------------------------

Json from(const ContextFile &r)
{
    Json j = Json::object();
    j["path"] = str(r.path);
    j["content"] = str(r.content);
    j["tokenEstimate"] = r.tokenEstimate;
    return j;
}

ContextFile toContextFile(const Json &j)
{
    ContextFile r;
    r.path = text(j, "path");
    r.content = text(j, "content");
    // The stored estimate is taken as written and is not recomputed from content.
    r.tokenEstimate = integer(j, "tokenEstimate");
    return r;
}

Json fromContextFiles(const QList<ContextFile> &files)
{
    return arrayOf(files);
}

QList<ContextFile> toContextFiles(const Json &value)
{
    return objectList<ContextFile>(value, toContextFile);
}

Json from(const Task &r)
{
    Json j = Json::object();
    j["id"] = str(r.id);
    j["workflowRunId"] = str(r.workflowRunId);
    // Left out when the task is not a subtask, and not written as null.
    putIfSet(j, "parentTaskId", r.parentTaskId);
    j["isPersonal"] = r.isPersonal;
    j["title"] = str(r.title);
    j["description"] = str(r.description);
    j["status"] = str(r.status.text());
    j["priority"] = str(r.priority.text());
    j["order"] = r.order;
    j["dependsOn"] = fromStringList(r.dependsOn);
    j["assigneeType"] = nullable(assigneeKindText(r.assigneeType));
    j["assigneeId"] = nullable(r.assigneeId);
    j["skillId"] = nullable(r.skillId);
    // Written only when set, so unset inputs and empty inputs {} stay distinct in JSON.
    if (r.inputs)
        j["inputs"] = fromInputs(*r.inputs);
    if (r.contextFiles)
        j["contextFiles"] = fromContextFiles(*r.contextFiles);
    j["requiresReview"] = r.requiresReview;
    j["reviewerId"] = nullable(r.reviewerId);
    j["tags"] = fromStringList(r.tags);
    j["areaId"] = nullable(r.areaId);
    putIfSet(j, "dueDate", r.dueDate);
    putIfSet(j, "output", r.output);
    j["filePath"] = str(r.filePath);
    putIfSet(j, "serverTaskId", r.serverTaskId);
    j["createdAt"] = str(r.createdAt);
    j["updatedAt"] = str(r.updatedAt);
    return j;
}

Task toTask(const Json &j)
{
    Task r;
    r.id = text(j, "id");
    r.workflowRunId = text(j, "workflowRunId");
    r.parentTaskId = optionalText(j, "parentTaskId");
    r.isPersonal = boolean(j, "isPersonal");
    r.title = text(j, "title");
    r.description = text(j, "description");
    // The fallbacks are the texts of Task's defaults, so a missing status or priority gives
    // Backlog or Medium.
    r.status = TaskStatus::fromText(text(j, "status", r.status.text()));
    r.priority = TaskPriority::fromText(text(j, "priority", r.priority.text()));
    r.order = integer(j, "order");
    r.dependsOn = textList(j, "dependsOn");
    r.assigneeType = assigneeKindFromText(optionalText(j, "assigneeType"));
    r.assigneeId = optionalText(j, "assigneeId");
    r.skillId = optionalText(j, "skillId");
    // A present value of the wrong type leaves inputs unset, not empty; the same holds for
    // contextFiles below.
    if (const Json *inputs = member(j, "inputs"); inputs && inputs->is_object())
        r.inputs = toInputs(*inputs);
    if (const Json *files = member(j, "contextFiles"); files && files->is_array())
        r.contextFiles = toContextFiles(*files);
    r.requiresReview = boolean(j, "requiresReview");
    r.reviewerId = optionalText(j, "reviewerId");
    r.tags = textList(j, "tags");
    r.areaId = optionalText(j, "areaId");
    r.dueDate = optionalText(j, "dueDate");
    r.output = optionalText(j, "output");
    r.filePath = text(j, "filePath");
    r.serverTaskId = optionalText(j, "serverTaskId");
    r.createdAt = text(j, "createdAt");
    r.updatedAt = text(j, "updatedAt");
    return r;
}

Json from(const TaskComment &r)
{
    Json j = Json::object();
    j["id"] = str(r.id);
    j["taskId"] = str(r.taskId);
    j["authorId"] = str(r.authorId);
    j["authorType"] = str(r.authorType);
    j["content"] = str(r.content);
    j["createdAt"] = str(r.createdAt);
    return j;
}

TaskComment toTaskComment(const Json &j)
{
    TaskComment r;
    r.id = text(j, "id");
    r.taskId = text(j, "taskId");
    r.authorId = text(j, "authorId");
    // TaskComment defaults authorType to "user", so a comment without that key reads as a user
    // comment.
    r.authorType = text(j, "authorType", r.authorType);
    r.content = text(j, "content");
    r.createdAt = text(j, "createdAt");
    return r;
}

Json from(const Notification &r)
{
    Json j = Json::object();
    j["id"] = str(r.id);
    j["title"] = str(r.title);
    j["body"] = str(r.body);
    // The task link is left out when there is none, and not written as null.
    putIfSet(j, "taskId", r.taskId);
    j["read"] = r.read;
    j["createdAt"] = str(r.createdAt);
    return j;
}

Notification toNotification(const Json &j)
{
    Notification r;
    r.id = text(j, "id");
    r.title = text(j, "title");
    r.body = text(j, "body");
    r.taskId = optionalText(j, "taskId");
    r.read = boolean(j, "read");
    r.createdAt = text(j, "createdAt");
    return r;
}

// ---- Agents -----------------------------------------------------------------------------

Json from(const Skill &r)
{
    Json j = Json::object();
    j["id"] = str(r.id);
    j["name"] = str(r.name);
    j["description"] = str(r.description);
    j["inputSchema"] = fromSkillInputs(r.inputSchema);
    // Unset deps are written as null, and [] stays an empty list; toSkill below keeps these two
    // cases apart.
    j["bcDeps"] = r.bcDeps ? fromStringList(*r.bcDeps) : Json(nullptr);
    return j;
}

Skill toSkill(const Json &j)
{
    Skill r;
    r.id = text(j, "id");
    r.name = text(j, "name");
    r.description = text(j, "description");
    // A schema that is not an object gives an empty input list.
    if (const Json *schema = member(j, "inputSchema"))
        r.inputSchema = toSkillInputs(*schema);
    // Only an array sets bcDeps, so null, a missing key or a wrong type leave it unset.
    if (const Json *deps = member(j, "bcDeps"); deps && deps->is_array())
        r.bcDeps = toStringList(*deps);
    return r;
}

Json from(const Agent &r)
{
    Json j = Json::object();
    j["id"] = str(r.id);
    j["name"] = str(r.name);
    j["role"] = str(r.role);
    j["description"] = str(r.description);
    j["avatarInitials"] = str(r.avatarInitials);
    j["status"] = str(r.status.text());
    j["skills"] = fromStringList(r.skills);
    j["activeTaskId"] = nullable(r.activeTaskId);
    return j;
}

Agent toAgent(const Json &j)
{
    Agent r;
    r.id = text(j, "id");
    r.name = text(j, "name");
    r.role = text(j, "role");
    r.description = text(j, "description");
    r.avatarInitials = text(j, "avatarInitials");
    r.status = AgentStatus::fromText(text(j, "status", r.status.text()));
    r.skills = textList(j, "skills");
    r.activeTaskId = optionalText(j, "activeTaskId");
    return r;
}

Json from(const AgentProfile &r)
{
    Json j = Json::object();
    j["id"] = str(r.id);
    j["name"] = str(r.name);
    j["role"] = str(r.role);
    j["description"] = str(r.description);
    j["avatarInitials"] = str(r.avatarInitials);
    j["systemPrompt"] = str(r.systemPrompt);
    // Each skill is written as a full Skill object through from(Skill), not as an id.
    j["skills"] = arrayOf(r.skills);
    return j;
}

AgentProfile toAgentProfile(const Json &j)
{
    AgentProfile r;
    r.id = text(j, "id");
    r.name = text(j, "name");
    r.role = text(j, "role");
    r.description = text(j, "description");
    r.avatarInitials = text(j, "avatarInitials");
    r.systemPrompt = text(j, "systemPrompt");
    if (const Json *skills = member(j, "skills"))
        r.skills = objectList<Skill>(*skills, toSkill);
    return r;
}

// ---- Documents --------------------------------------------------------------------------

Json from(const VaultDoc &r)
{
    Json j = Json::object();
    j["filePath"] = str(r.filePath);
    j["workspaceId"] = str(r.workspaceId);
    putIfSet(j, "projectId", r.projectId);
    j["title"] = str(r.title);
    j["preview"] = str(r.preview);
    j["tags"] = fromStringList(r.tags);
    j["updatedAt"] = str(r.updatedAt);
    j["createdAt"] = str(r.createdAt);
    // The body is written only when set; a record without one has no body key.
    putIfSet(j, "body", r.body);
    return j;
}

VaultDoc toVaultDoc(const Json &j)
{
    VaultDoc r;
    r.filePath = text(j, "filePath");
    r.workspaceId = text(j, "workspaceId");
    r.projectId = optionalText(j, "projectId");
    r.title = text(j, "title");
    r.preview = text(j, "preview");
    r.tags = textList(j, "tags");
    r.updatedAt = text(j, "updatedAt");
    r.createdAt = text(j, "createdAt");
    r.body = optionalText(j, "body");
    return r;
}

} // namespace tw::model::json
