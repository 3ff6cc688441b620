/*
 * Renders a task as Markdown, a front-matter header followed by a body, and writes it under a
 * tasks folder. taskFileText writes some header keys always and the optional ones only when they
 * are set. It stores the context files in the header as JSON text built by contextFilesJson. The
 * body holds the title, the description, an Inputs section labelled through inputLabel, and an
 * Output section. writeTaskFile names the file with taskFileName and writes it through
 * writeDocumentFile, and its FileService overload runs that call on the service.
 */
#include "vault/TaskFile.h"

#include "vault/DocumentFiles.h"
#include "vault/FrontMatter.h"
#include "vault/VaultLayout.h"

namespace tw::vault {

using Json = nlohmann::ordered_json;

namespace {

bool isSet(const std::optional<QString> &value)
{
    // A value that is null and one that is empty both count as unset.
    return value && !value->isEmpty();
}

} // namespace

Json contextFilesJson(const QList<model::ContextFile> &files)
{
    Json list = Json::array();
    for (const model::ContextFile &file : files) {
        Json item;
        item["path"] = toUtf8String(file.path);
        item["content"] = toUtf8String(file.content);
        // tokenEstimate is written as a JSON number, not as text.
        item["tokenEstimate"] = file.tokenEstimate;
        list.push_back(std::move(item));
    }
    return list;
}

QString inputLabel(const QString &inputName)
{
    QString label;
    label.reserve(inputName.size() + 4);
    // A space is inserted before each ASCII capital A to Z, and every other character is copied as
    // is. For example, "targetAudience" becomes "target Audience" and then "Target Audience";
    // "URL" becomes " U R L", which is trimmed to "U R L".
    for (QChar c : inputName) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            label += QLatin1Char(' ');
        label += c;
    }
    // A name that starts with a capital would begin with a space, which breaks the bold mark.
    label = label.trimmed();
    if (!label.isEmpty())
        label[0] = label[0].toUpper();
    return label;
}

QString taskFileText(const model::Task &task)
{
    FrontMatter header {
        { QStringLiteral("id"), task.id },
        { QStringLiteral("type"), QStringLiteral("task") },
        { QStringLiteral("title"), task.title },
        { QStringLiteral("status"), task.status.text() },
        { QStringLiteral("priority"), task.priority.text() },
        { QStringLiteral("order"), QString::number(task.order) },
        { QStringLiteral("workflowRunId"), task.workflowRunId },
    };
    // Optional keys are left out entirely when unset, whereas assigneeType and assigneeId are
    // always written, as empty strings when unset.
    if (isSet(task.parentTaskId))
        header.set(QStringLiteral("parentTaskId"), *task.parentTaskId);
    header.set(QStringLiteral("dependsOn"), jsonStringList(task.dependsOn));
    header.set(
        QStringLiteral("assigneeType"), model::assigneeKindText(task.assigneeType).value_or(QString()));
    header.set(QStringLiteral("assigneeId"), task.assigneeId.value_or(QString()));
    if (isSet(task.skillId))
        header.set(QStringLiteral("skillId"), *task.skillId);
    header.set(QStringLiteral("requiresReview"), boolText(task.requiresReview));
    if (isSet(task.reviewerId))
        header.set(QStringLiteral("reviewerId"), *task.reviewerId);
    header.set(QStringLiteral("tags"), jsonStringList(task.tags));
    if (isSet(task.dueDate))
        header.set(QStringLiteral("dueDate"), *task.dueDate);
    // contextFiles appears in the header only when the list exists and is not empty.
    if (task.contextFiles && !task.contextFiles->isEmpty())
        header.set(QStringLiteral("contextFiles"), jsonText(contextFilesJson(*task.contextFiles)));
    header.set(QStringLiteral("createdAt"), task.createdAt);
    header.set(QStringLiteral("updatedAt"), task.updatedAt);

    // The leading empty string makes the join put a blank line between the header and "# title".
    QStringList lines { QString(), QLatin1String("# ") + task.title, QString() };
    if (!task.description.isEmpty())
        lines << task.description << QString();
    if (task.inputs && !task.inputs->isEmpty()) {
        lines << QStringLiteral("## Inputs") << QString();
        for (const auto &[name, value] : *task.inputs) {
            const QString trimmed = value.trimmed();
            // Inputs that are blank after trimming are skipped; if all of them are blank, the
            // Inputs heading stands alone.
            if (!trimmed.isEmpty())
                lines << QLatin1String("**") + inputLabel(name) + QLatin1String("**") << QString() << trimmed
                      << QString();
        }
    }
    if (isSet(task.output))
        lines << QStringLiteral("## Output") << QString() << *task.output << QString();
    return frontMatterText(header) + lines.join(QLatin1Char('\n'));
}

host::Result<QString> writeTaskFile(const QString &tasksFolder, const model::Task &task)
{
    // The file name is built from both the task's id and its title.
    return writeDocumentFile(tasksFolder, taskFileName(task.id, task.title), taskFileText(task));
}

QFuture<host::Result<QString>> writeTaskFile(
    host::FileService &files, const QString &tasksFolder, const model::Task &task)
{
    // The task and folder are copied into the closure that the service runs.
    return files.run([=] { return writeTaskFile(tasksFolder, task); });
}

} // namespace tw::vault
