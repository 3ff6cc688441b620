/*
 * Reads the workspace's Flows folder and works out how it differs from the templates already
 * known, as additions, updates and deletions for the caller to apply. Known templates are checked
 * first, at the path their current name gives. A file there whose header id matches is compared
 * field by field, and only a differing one becomes an update. Then every other .md file with a
 * flow-template header and an unseen id becomes an addition. A failed file-system query leaves
 * that template, or the rest of the scan, unreported rather than guessed at.
 */
#include "vault/TemplateReader.h"

#include "host/ScopedFiles.h"
#include "model/records/RecordJson.h"
#include "vault/TemplateFile.h"

#include <QHash>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace tw::vault {

namespace files = host::files;

namespace {

const QString kId = QStringLiteral("id");

std::optional<FrontMatter> readTemplateHeader(const QString &path)
{
    // An unreadable file, a header with no id, or a type other than flow-template all read as no
    // template, and callers skip the file.
    const auto text = files::readTextFile(path);
    if (!text)
        return std::nullopt;
    FrontMatter header = readFrontMatter(text.value());
    if (header.value(kId).isEmpty() || header.value(QStringLiteral("type")) != QLatin1String("flow-template"))
        return std::nullopt;
    return header;
}

QString nonEmptyOr(const QString &value, const QString &fallback)
{
    return value.isEmpty() ? fallback : value;
}

// The file does not hold a task's area override; keep the one the known task has.
QList<model::TemplateTask> withKnownAreas(
    QList<model::TemplateTask> tasks, const QList<model::TemplateTask> &known)
{
    // Keyed by task id. With duplicate ids in the known list, the last one's area is kept.
    QHash<QString, std::optional<QString>> areas;
    for (const model::TemplateTask &task : known)
        areas.insert(task.id, task.areaId);
    for (model::TemplateTask &task : tasks) {
        // Only a task with no area of its own takes the known area. A task id new to the template
        // keeps none.
        if (!task.areaId && areas.contains(task.id))
            task.areaId = areas.value(task.id);
    }
    return tasks;
}

} // namespace

std::optional<QList<model::TemplateTask>> parseTemplateTasks(const FrontMatter &header)
{
    const auto value = header.find(QStringLiteral("tasks"));
    if (!value)
        return std::nullopt;
    const auto json = parseJson(*value);
    // A value that is not JSON, or is JSON but not an array (an object, say), gives nothing, so
    // callers keep their current list.
    if (!json || !json->is_array())
        return std::nullopt;
    return model::json::toTemplateTasks(*json);
}

std::optional<QStringList> parseFlowDependencies(const FrontMatter &header)
{
    const auto value = header.find(QStringLiteral("flowDependsOnTemplateIds"));
    if (!value)
        return std::nullopt;
    return parseJsonStringList(*value);
}

bool sameTemplateTasks(const QList<model::TemplateTask> &a, const QList<model::TemplateTask> &b)
{
    // Compares the serialised text of both lists. templateTasksJson writes no area and uses a
    // fixed key order, so lists that differ only in area compare equal, while a change in task
    // order does not.
    return jsonText(templateTasksJson(a)) == jsonText(templateTasksJson(b));
}

TemplateChanges readTemplateChanges(const QString &workspaceFolder, const QString &workspaceId,
    const QList<model::FlowTemplate> &known, const QString &now)
{
    TemplateChanges changes;
    const QString flowsFolder = workspaceFolder + QLatin1String("/Flows");
    // A failed query means the folder's state is unknown, unlike a successful "absent" answer.
    const auto present = files::exists(flowsFolder);
    if (!present)
        return changes; // cannot tell: change nothing
    // The folder is known to be absent, so every known template is reported deleted and no file is
    // read.
    if (!present.value()) {
        for (const model::FlowTemplate &flow : known)
            changes.deletions.append(flow.id);
        return changes;
    }

    // Holds the known ids, plus ids added during the scan below. A known template's file is
    // therefore never also read as a new template, even under another file name.
    QSet<QString> knownIds;
    for (const model::FlowTemplate &flow : known) {
        knownIds.insert(flow.id);
        // Looked up by the current name's slug. A file renamed on disk is not found here, so the
        // template counts as deleted, and the renamed file, holding a known id, is skipped below
        // rather than added.
        const QString path = templateFilePath(workspaceFolder, flow.name, flow.id);
        const auto filePresent = files::exists(path);
        if (!filePresent)
            continue;
        if (!filePresent.value()) {
            changes.deletions.append(flow.id);
            continue;
        }
        const auto header = readTemplateHeader(path);
        // A file at this path that holds another id, or has no readable header, is left alone: it
        // is neither an update nor a deletion.
        if (!header || header->value(kId) != flow.id)
            continue;
        // Each field falls back to the known value: an empty name, an absent description, and
        // unreadable tasks or dependencies all keep what the template has. A description key that
        // is present but empty does clear the description, since find tells absent from empty.
        TemplateUpdate update {
            flow.id,
            nonEmptyOr(header->value(QStringLiteral("name")), flow.name),
            header->find(QStringLiteral("description")).value_or(flow.description),
            withKnownAreas(parseTemplateTasks(*header).value_or(flow.tasks), flow.tasks),
            parseFlowDependencies(*header).value_or(flow.flowDependsOnTemplateIds),
        };
        // Only a real difference makes an update, so rereading an unchanged file yields nothing.
        // Areas are left out of the task comparison.
        if (update.name != flow.name || update.description != flow.description
            || !sameTemplateTasks(update.tasks, flow.tasks)
            || update.flowDependsOnTemplateIds != flow.flowDependsOnTemplateIds)
            changes.updates.append(std::move(update));
    }

    const auto listing = files::listFolder(flowsFolder);
    if (!listing)
        return changes;
    QList<files::DirEntry> entries = listing.value();
    // Sorting by name makes the additions the same whatever order the listing returns, and decides
    // which file wins between duplicate ids.
    std::sort(entries.begin(), entries.end(),
        [](const files::DirEntry &a, const files::DirEntry &b) { return a.name < b.name; });
    for (const files::DirEntry &entry : entries) {
        if (entry.isDirectory || !entry.name.endsWith(QLatin1String(".md")))
            continue;
        const auto header = readTemplateHeader(flowsFolder + QLatin1Char('/') + entry.name);
        if (!header || knownIds.contains(header->value(kId)))
            continue;
        // Two files holding the same unknown id give one template: the first by name.
        knownIds.insert(header->value(kId));
        model::FlowTemplate flow;
        flow.id = header->value(kId);
        flow.workspaceId = workspaceId;
        // A file with no name falls back to its file name minus the three-character ".md" suffix:
        // "weekly-review.md" gives "weekly-review".
        flow.name = nonEmptyOr(header->value(QStringLiteral("name")), entry.name.chopped(3));
        flow.description = header->value(QStringLiteral("description"));
        // A new template has no known lists to keep, so unreadable tasks or dependencies start
        // empty.
        flow.tasks = parseTemplateTasks(*header).value_or(QList<model::TemplateTask>());
        flow.flowDependsOnTemplateIds = parseFlowDependencies(*header).value_or(QStringList());
        flow.createdAt = nonEmptyOr(header->value(QStringLiteral("createdAt")), now);
        flow.updatedAt = nonEmptyOr(header->value(QStringLiteral("updatedAt")), now);
        changes.additions.append(std::move(flow));
    }
    return changes;
}

QFuture<TemplateChanges> readTemplateChanges(QThreadPool *pool, const QString &workspaceFolder,
    const QString &workspaceId, const QList<model::FlowTemplate> &known, const QString &now)
{
    // The lambda captures copies of every argument, including the known list, so the caller's data
    // can change while the scan runs on the pool.
    return QtConcurrent::run(
        pool, [=] { return readTemplateChanges(workspaceFolder, workspaceId, known, now); });
}

} // namespace tw::vault
