/*
 * Renders a flow run as a Markdown file, a front-matter header followed by a body, and writes it
 * into its project's folder. runFileText sorts the top-level tasks by order, lists their ids in
 * the header and as a checklist in the body, and uses runChecklistMark for each box. runFileName
 * picks the file name. writeRunFile combines both through writeDocumentFile, and its FileService
 * overload runs that call on the service.
 */
#include "vault/RunFile.h"

#include "vault/DocumentFiles.h"
#include "vault/FrontMatter.h"
#include "vault/VaultLayout.h"

#include <algorithm>

namespace tw::vault {

QChar runChecklistMark(const model::TaskStatus &taskStatus)
{
    if (taskStatus == model::TaskStatus::Completed)
        return QLatin1Char('x');
    if (taskStatus == model::TaskStatus::InProgress)
        return QLatin1Char('/');
    // Every status other than completed and in progress gives a blank box.
    return QLatin1Char(' ');
}

QString runFileText(
    const model::FlowRun &run, const RunFileContext &context, QList<model::Task> topLevelTasks)
{
    // A stable sort keeps tasks with equal order in their given order. For example, X(2), Y(1),
    // Z(1) becomes Y, Z, X.
    std::stable_sort(topLevelTasks.begin(), topLevelTasks.end(),
        [](const model::Task &a, const model::Task &b) { return a.order < b.order; });
    QStringList taskIds;
    taskIds.reserve(topLevelTasks.size());
    for (const model::Task &task : topLevelTasks)
        taskIds.append(task.id);

    const FrontMatter header {
        { QStringLiteral("id"), run.id },
        { QStringLiteral("type"), QStringLiteral("flow-run") },
        { QStringLiteral("name"), run.name },
        { QStringLiteral("templateId"), run.templateId },
        { QStringLiteral("templateName"),
            context.templateName.isEmpty() ? run.templateId : context.templateName },
        { QStringLiteral("projectId"), run.projectId },
        { QStringLiteral("projectName"), context.projectName },
        { QStringLiteral("status"), run.status.text() },
        { QStringLiteral("dependsOnRunIds"), jsonStringList(run.dependsOnRunIds) },
        { QStringLiteral("createdAt"), run.createdAt },
        { QStringLiteral("updatedAt"), run.updatedAt },
        { QStringLiteral("taskIds"), jsonStringList(taskIds) },
    };
    QString text = frontMatterText(header);
    // The body starts with a blank line, then "# name".
    text += QLatin1String("\n# ") + run.name + QLatin1Char('\n');
    // A run with no top-level tasks gets no Tasks heading at all.
    if (!topLevelTasks.isEmpty()) {
        text += QLatin1String("\n## Tasks\n\n");
        for (const model::Task &task : topLevelTasks) {
            // Each line reads like "- [x] Draft outline".
            text += QLatin1String("- [") + runChecklistMark(task.status) + QLatin1String("] ") + task.title
                + QLatin1Char('\n');
        }
    }
    return text;
}

QString runFileName(const model::FlowRun &run)
{
    const QString slug = folderSlug(run.name);
    // When the name slugs to nothing, the id's slug is used instead, so the file name never
    // becomes just ".md".
    return (slug.isEmpty() ? folderSlug(run.id) : slug) + QLatin1String(".md");
}

host::Result<QString> writeRunFile(const QString &projectFolder, const model::FlowRun &run,
    const RunFileContext &context, const QList<model::Task> &topLevelTasks)
{
    return writeDocumentFile(projectFolder, runFileName(run), runFileText(run, context, topLevelTasks));
}

QFuture<host::Result<QString>> writeRunFile(host::FileService &files, const QString &projectFolder,
    const model::FlowRun &run, const RunFileContext &context, const QList<model::Task> &topLevelTasks)
{
    // The arguments are copied into the task so that they outlive the caller.
    return files.run([=] { return writeRunFile(projectFolder, run, context, topLevelTasks); });
}

} // namespace tw::vault
