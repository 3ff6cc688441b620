/*
 * Turns a flow template into its Markdown file under the workspace's Flows folder, and writes or
 * removes that file. templateFileText builds a front-matter header, whose `tasks` value is the
 * JSON from templateTasksJson, and then a readable body. The body lists the tasks sorted by their
 * order field, each with assignee, review and dependency lines. The file name is the slug of the
 * template name, or of the id when that slug is empty, so a rename moves the file;
 * writeTemplateFile removes the file under the old name before writing the new one. The
 * FileService overloads capture their arguments by value and run the synchronous versions through
 * files.run.
 */
#include "vault/TemplateFile.h"

#include "model/records/Task.h"
#include "vault/DocumentFiles.h"
#include "vault/FrontMatter.h"
#include "vault/VaultLayout.h"

#include <algorithm>

namespace tw::vault {

using Json = nlohmann::ordered_json;

namespace {

Json optionalText(const std::optional<QString> &value)
{
    // An unset value becomes JSON null rather than a missing key, so every task object has the
    // same keys.
    return value ? Json(toUtf8String(*value)) : Json(nullptr);
}

QString nameOf(const QHash<QString, QString> &names, const QString &id)
{
    const QString name = names.value(id);
    // A missing id and an id mapped to an empty name both fall back to the id itself. An empty id
    // gives an empty result, which assigneeLine treats as no name.
    return name.isEmpty() ? id : name;
}

// "**Assignee:** {name} ({type})", or "**Assignee:** {type}" without a name; empty when unassigned.
QString assigneeLine(const model::TemplateTask &task, const TemplateFileNames &names)
{
    // A kind with no text ends here, so an unassigned task gets no assignee line at all.
    const QString type = model::assigneeKindText(task.assigneeType).value_or(QString());
    if (type.isEmpty())
        return {};
    QString name;
    // Only the Agent and Human kinds look up a name. Any other kind that has text keeps name empty
    // and gives the type-only form.
    if (task.assigneeType == model::AssigneeKind::Agent)
        name = nameOf(names.agents, task.agentId.value_or(QString()));
    else if (task.assigneeType == model::AssigneeKind::Human)
        name = nameOf(names.users, task.humanId.value_or(QString()));
    if (name.isEmpty())
        return QLatin1String("**Assignee:** ") + type;
    return QLatin1String("**Assignee:** ") + name + QLatin1String(" (") + type + QLatin1Char(')');
}

} // namespace

Json templateTasksJson(const QList<model::TemplateTask> &tasks)
{
    // Tasks keep their stored list order here, not the order field; the body sorts separately.
    // Keys are set in a fixed sequence, and ordered_json keeps insertion order, so equal task
    // lists serialise to identical text, which sameTemplateTasks compares.
    Json list = Json::array();
    for (const model::TemplateTask &task : tasks) {
        Json item;
        item["id"] = toUtf8String(task.id);
        item["title"] = toUtf8String(task.title);
        item["description"] = toUtf8String(task.description);
        item["order"] = task.order;
        Json dependsOn = Json::array();
        for (const QString &id : task.dependsOn)
            dependsOn.push_back(toUtf8String(id));
        item["dependsOn"] = std::move(dependsOn);
        // The kind is stored as its text, so a kind with no text is written as null.
        item["assigneeType"] = optionalText(model::assigneeKindText(task.assigneeType));
        item["agentId"] = optionalText(task.agentId);
        item["skillId"] = optionalText(task.skillId);
        item["humanId"] = optionalText(task.humanId);
        item["requiresReview"] = task.requiresReview;
        item["reviewerId"] = optionalText(task.reviewerId);
        list.push_back(std::move(item));
    }
    return list;
}

QString templateFileText(const model::FlowTemplate &flow, const TemplateFileNames &names)
{
    // id, type, name and description are set first. Tags are set only when there are some, then
    // the dependency list, the times and the tasks JSON.
    FrontMatter header {
        { QStringLiteral("id"), flow.id },
        { QStringLiteral("type"), QStringLiteral("flow-template") },
        { QStringLiteral("name"), flow.name },
        { QStringLiteral("description"), flow.description },
    };
    if (!flow.tags.isEmpty())
        header.set(QStringLiteral("tags"), bracketList(flow.tags));
    // Unlike tags, the dependency list is written even when empty, so the reader finds a readable
    // list instead of falling back to the known one.
    header.set(QStringLiteral("flowDependsOnTemplateIds"), jsonStringList(flow.flowDependsOnTemplateIds));
    header.set(QStringLiteral("createdAt"), flow.createdAt);
    header.set(QStringLiteral("updatedAt"), flow.updatedAt);
    header.set(QStringLiteral("tasks"), jsonText(templateTasksJson(flow.tasks)));

    // The body starts with a blank line, then the template name as a level-one heading and another
    // blank line.
    QStringList lines { QString(), QLatin1String("# ") + flow.name, QString() };
    if (!flow.description.isEmpty())
        lines << flow.description << QString();
    if (!flow.tasks.isEmpty()) {
        lines << QStringLiteral("## Tasks") << QString();
        // A copy is sorted so the template's own list keeps its order. stable_sort keeps tasks
        // with equal order in list order: tasks A, B, C with orders 2, 1, 2 come out as B, A, C.
        QList<model::TemplateTask> ordered = flow.tasks;
        std::stable_sort(ordered.begin(), ordered.end(),
            [](const model::TemplateTask &a, const model::TemplateTask &b) { return a.order < b.order; });
        // Maps each task id to its 1-based heading number in the sorted body, so dependencies can
        // be shown as numbers. With a duplicate id, insert keeps the later task's number.
        QHash<QString, int> blockNumbers;
        for (int i = 0; i < ordered.size(); ++i)
            blockNumbers.insert(ordered[i].id, i + 1);

        for (int i = 0; i < ordered.size(); ++i) {
            const model::TemplateTask &task = ordered[i];
            // Headings are numbered by position after sorting, not by the order value: orders 10
            // and 20 give headings 1 and 2.
            lines << QStringLiteral("### %1. %2").arg(i + 1).arg(task.title);
            if (!task.description.isEmpty())
                lines << QString() << task.description;
            if (const QString assignee = assigneeLine(task, names); !assignee.isEmpty())
                lines << QString() << assignee;
            if (task.requiresReview) {
                QString review = QStringLiteral("**Review required:** yes");
                // A reviewer id that is unset or empty adds nothing. A reviewer missing from the
                // users map shows as the raw id.
                if (task.reviewerId && !task.reviewerId->isEmpty())
                    review += QString::fromUtf8(" · reviewer: ") + nameOf(names.users, *task.reviewerId);
                lines << review;
            }
            // A dependency on a task no longer in the template has no block to point at and is
            // left out of the line.
            QStringList numbers;
            for (const QString &id : task.dependsOn) {
                // value() gives 0 for an id not in the hash, and block numbers start at 1, so n >
                // 0 means the dependency is still in the template.
                if (const int n = blockNumbers.value(id); n > 0)
                    numbers << QString::number(n);
            }
            if (!numbers.isEmpty())
                lines << QLatin1String("**Depends on:** tasks ") + numbers.join(QLatin1String(", "));
            // Each task block ends with a blank line.
            lines << QString();
        }
    }
    return frontMatterText(header) + lines.join(QLatin1Char('\n'));
}

QString templateFileName(const QString &templateName, const QString &templateId)
{
    const QString slug = folderSlug(templateName);
    // A name whose slug is empty, such as one made only of punctuation like "!!!", falls back to
    // the id's slug.
    return (slug.isEmpty() ? folderSlug(templateId) : slug) + QLatin1String(".md");
}

QString templateFilePath(
    const QString &workspaceFolder, const QString &templateName, const QString &templateId)
{
    return workspaceFolder + QLatin1String("/Flows/") + templateFileName(templateName, templateId);
}

host::Result<QString> writeTemplateFile(const QString &workspaceFolder, const model::FlowTemplate &flow,
    const TemplateFileNames &names, const QString &oldName)
{
    // A null oldName, the default, means no rename. An empty but non-null one is still resolved,
    // and through the id fallback gives the id's file.
    if (!oldName.isNull()) {
        const QString oldPath = templateFilePath(workspaceFolder, oldName, flow.id);
        // Paths are compared after slugging. A rename that only changes case or punctuation, such
        // as "My Flow" to "my flow!", keeps the same file, and nothing is removed.
        if (oldPath != templateFilePath(workspaceFolder, flow.name, flow.id)) {
            // The old file goes before the new one is written. If removal fails, no write is
            // attempted and the error is returned.
            if (host::Status removed = removeIfPresent(oldPath, false); !removed)
                return host::Result<QString>::failure(removed.error());
        }
    }
    return writeDocumentFile(workspaceFolder + QLatin1String("/Flows"), templateFileName(flow.name, flow.id),
        templateFileText(flow, names));
}

QFuture<host::Result<QString>> writeTemplateFile(host::FileService &files, const QString &workspaceFolder,
    const model::FlowTemplate &flow, const TemplateFileNames &names, const QString &oldName)
{
    // Capturing by value gives the lambda its own copies of the template, names and paths for when
    // it runs later on the file service.
    return files.run([=] { return writeTemplateFile(workspaceFolder, flow, names, oldName); });
}

host::Status deleteTemplateFile(const QString &workspaceFolder, const model::FlowTemplate &flow)
{
    // Uses the template's current name, so a file still sitting under an earlier name is not
    // touched.
    return removeIfPresent(templateFilePath(workspaceFolder, flow.name, flow.id), false);
}

QFuture<host::Status> deleteTemplateFile(
    host::FileService &files, const QString &workspaceFolder, const model::FlowTemplate &flow)
{
    return files.run([=] { return deleteTemplateFile(workspaceFolder, flow); });
}

} // namespace tw::vault
