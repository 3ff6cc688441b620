/*
 * Implements the store-free flow rules, each depending only on its arguments. importedSteps,
 * taskDependencies and templateProblems read steps in the order sortedSteps gives. Each treats a
 * step with no listed dependencies as waiting for the step before it, or, when imported, for the
 * current end steps. The remaining functions choose candidate templates and a new run's name and
 * area, find upstream runs, and format the texts a run card shows.
 */
#include "work/flows/FlowRules.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tw::flows {

using model::FlowRun;
using model::FlowTemplate;
using model::Project;
using model::TemplateTask;

QList<TemplateTask> sortedSteps(const QList<TemplateTask> &steps)
{
    QList<TemplateTask> sorted = steps;
    // stable_sort keeps steps with equal order in their list order, so ties give a fixed result.
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const TemplateTask &a, const TemplateTask &b) { return a.order < b.order; });
    return sorted;
}

QList<TemplateTask> importedSteps(
    const QList<TemplateTask> &current, const QList<TemplateTask> &source, qint64 ms)
{
    // Any step id some current step waits for is not an end step.
    QSet<QString> named;
    for (const auto &step : current)
        for (const auto &dep : step.dependsOn)
            named.insert(dep);
    QStringList endSteps;
    // End steps are collected in sorted order, and imported start steps list them in that order.
    for (const auto &step : sortedSteps(current))
        if (!named.contains(step.id))
            endSteps << step.id;

    const QList<TemplateTask> sorted = sortedSteps(source);
    QHash<QString, QString> newIds;
    for (qsizetype i = 0; i < sorted.size(); ++i)
        newIds.insert(sorted[i].id, QStringLiteral("ttask-%1-%2").arg(ms).arg(i));

    QList<TemplateTask> copies;
    copies.reserve(sorted.size());
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        TemplateTask copy = sorted[i];
        copy.id = newIds.value(sorted[i].id);
        // Orders continue after the current steps: with 4 current steps the copies take 4, 5, 6,
        // whatever their source order values were.
        copy.order = int(current.size() + i);
        QStringList deps;
        // Dependencies on ids outside source are dropped.
        for (const auto &dep : sorted[i].dependsOn)
            if (newIds.contains(dep))
                deps << newIds.value(dep);
        // Only a step with no listed dependencies is chained to the end steps; a step whose listed
        // dependencies were all dropped ends up waiting for nothing.
        if (sorted[i].dependsOn.isEmpty())
            deps << endSteps;
        // This removes repeats from a source step that lists the same dependency twice.
        deps.removeDuplicates();
        copy.dependsOn = deps;
        copies << copy;
    }
    return copies;
}

QList<FlowTemplate> candidateTemplates(
    const Project *project, const QString &activeWorkspaceId, const QList<FlowTemplate> &templates)
{
    const auto ofWorkspace = [&](const QString &workspaceId) {
        QList<FlowTemplate> out;
        for (const auto &t : templates)
            if (t.workspaceId == workspaceId)
                out << t;
        return out;
    };
    QList<FlowTemplate> found;
    // A personal project skips its own workspace and goes straight to the active one.
    if (project && !project->isPersonal())
        found = ofWorkspace(project->workspaceId);
    if (found.isEmpty())
        found = ofWorkspace(activeWorkspaceId);
    // When neither workspace has templates, all templates are offered rather than none.
    if (found.isEmpty())
        found = templates;
    return found;
}

QString runNameFor(const Project *project, const FlowTemplate &flowTemplate)
{
    if (!project)
        return flowTemplate.name;
    return project->name + QStringLiteral(" - ") + flowTemplate.name;
}

std::optional<QString> projectDefaultArea(const Project *project)
{
    if (project && project->areaIds.size() == 1)
        return project->areaIds.first();
    return std::nullopt;
}

std::optional<QString> runAreaFor(const Project *project, const FlowTemplate &flowTemplate)
{
    // A template area that is not among the project's areas is ignored in favour of the project's
    // only area.
    if (project && flowTemplate.areaId && project->areaIds.contains(*flowTemplate.areaId))
        return flowTemplate.areaId;
    return projectDefaultArea(project);
}

QStringList upstreamRunIds(const FlowTemplate &flowTemplate, const QList<FlowRun> &projectRuns)
{
    QStringList ids;
    for (const auto &templateId : flowTemplate.flowDependsOnTemplateIds) {
        // A template waiting for its own runs would make every run wait for the one before;
        // that is taken as a slip in the file, not as a queue (templateProblems reports it).
        if (templateId == flowTemplate.id)
            continue;
        const FlowRun *latest = nullptr;
        // Among several runs of one upstream template, the latest createdAt wins; on equal
        // createdAt the first in list order stays.
        for (const auto &run : projectRuns)
            if (run.templateId == templateId && (!latest || run.createdAt > latest->createdAt))
                latest = &run;
        // Templates with no run in the project are skipped, and a repeated upstream id adds its
        // run only once.
        if (latest && !ids.contains(latest->id))
            ids << latest->id;
    }
    return ids;
}

QStringList taskDependencies(
    const QList<TemplateTask> &sorted, qsizetype index, const QStringList &newTaskIds)
{
    const TemplateTask &step = sorted[index];
    if (step.dependsOn.isEmpty())
        return index > 0 ? QStringList { newTaskIds[index - 1] } : QStringList {};
    QStringList deps;
    for (const auto &dep : step.dependsOn) {
        qsizetype found = -1;
        // The first step with a matching id wins if ids repeat.
        for (qsizetype j = 0; j < sorted.size() && found < 0; ++j)
            if (sorted[j].id == dep)
                found = j;
        // An id matching no step passes through unchanged instead of being dropped.
        deps << (found >= 0 ? newTaskIds[found] : dep);
    }
    return deps;
}

int progressPercent(int completed, int total)
{
    if (total <= 0)
        return 0;
    // The result is rounded to the nearest whole number: 1 of 3 is 33.33, giving 33, and 2 of 3 is
    // 66.67, giving 67.
    return int(std::lround(double(completed) * 100.0 / double(total)));
}

QString countText(qsizetype n, const QString &word)
{
    // Zero also takes the plural, as in "0 flows".
    return QStringLiteral("%1 %2%3").arg(n).arg(word, n == 1 ? QString() : QStringLiteral("s"));
}

QString waitingText(const QStringList &upstreamNames, int upstreamCount)
{
    if (upstreamNames.isEmpty())
        return QStringLiteral("Waiting on ") + countText(upstreamCount, QStringLiteral("flow"));
    // At most two names are shown: A, B, C, D give "Waiting on A, B +2 more".
    QString text = QStringLiteral("Waiting on ") + upstreamNames.mid(0, 2).join(QStringLiteral(", "));
    if (upstreamNames.size() > 2)
        text += QStringLiteral(" +%1 more").arg(upstreamNames.size() - 2);
    return text;
}

QStringList templateProblems(const FlowTemplate &flowTemplate)
{
    QStringList problems;
    const QList<TemplateTask> sorted = sortedSteps(flowTemplate.tasks);
    // Maps each id to its sorted index; a repeated id keeps its last position.
    QHash<QString, qsizetype> position;
    for (qsizetype i = 0; i < sorted.size(); ++i)
        position.insert(sorted[i].id, i);

    QList<QList<qsizetype>> edges(sorted.size()); // step -> steps it waits for
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const auto &step = sorted[i];
        // This is the implicit chain: a step with no listed dependencies waits for the one before
        // it.
        if (step.dependsOn.isEmpty() && i > 0)
            edges[i] << i - 1;
        for (const auto &dep : step.dependsOn) {
            // Step numbers in messages are 1-based positions in sorted order, not ids.
            if (dep == step.id)
                problems << QStringLiteral("Step %1 waits for itself.").arg(i + 1);
            else if (!position.contains(dep))
                problems << QStringLiteral("Step %1 waits for a step that does not exist.").arg(i + 1);
            else
                edges[i] << position.value(dep);
        }
    }

    // Steps on a loop of waits: a depth-first search that finds each back edge's loop once.
    enum Mark : quint8 { Unseen, OnPath, Done };
    QList<Mark> marks(sorted.size(), Unseen);
    QList<qsizetype> path;
    QSet<qsizetype> reported;
    // A depth-first search over waits: an edge to a step still OnPath closes a loop made of the
    // path from that step to the current one.
    std::function<void(qsizetype)> visit = [&](qsizetype i) {
        marks[i] = OnPath;
        path << i;
        for (qsizetype next : edges[i]) {
            if (marks[next] == OnPath) {
                QStringList numbers;
                bool fresh = false;
                // A loop is reported only if it includes a step no earlier report covered, so a
                // loop reached again through another back edge is not repeated.
                for (qsizetype k = path.indexOf(next); k < path.size(); ++k) {
                    numbers << QString::number(path[k] + 1);
                    fresh = fresh || !reported.contains(path[k]);
                    reported.insert(path[k]);
                }
                // Numbers are sorted as integers so 10 follows 2. For example, steps 1 and 3
                // waiting for each other give "Steps 1, 3 wait for each other."
                std::sort(numbers.begin(), numbers.end(),
                    [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
                if (fresh)
                    problems << QStringLiteral("Steps %1 wait for each other.")
                                    .arg(numbers.join(QStringLiteral(", ")));
            } else if (marks[next] == Unseen) {
                visit(next);
            }
        }
        path.removeLast();
        marks[i] = Done;
    };
    // Starting from every unseen step covers steps that step 1 does not reach.
    for (qsizetype i = 0; i < sorted.size(); ++i)
        if (marks[i] == Unseen)
            visit(i);

    if (flowTemplate.flowDependsOnTemplateIds.contains(flowTemplate.id))
        problems << QStringLiteral(
            "This flow lists itself among the flows it waits for; that entry is ignored.");
    return problems;
}

QString normaliseTag(const QString &text)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    // For example, "  Big  Launch " becomes "big-launch".
    return text.trimmed().toLower().replace(spaces, QStringLiteral("-"));
}

} // namespace tw::flows
