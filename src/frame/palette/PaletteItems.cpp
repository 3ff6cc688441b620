#include "frame/palette/PaletteItems.h"

#include "model/stores/Stores.h"

#include <QHash>

namespace tw::frame {

QList<PaletteItem> buildPaletteItems(stores::Stores &stores, const QList<model::VaultDoc> &docs)
{
    const auto &tasks = stores.tasks().tasks();
    const auto &projects = stores.projects().projects();
    const auto &runs = stores.runs().runs();
    const auto &templates = stores.templates().templates();
    const auto &areas = stores.projects().areas();
    const auto &agents = stores.agents().agents();
    const auto &users = stores.workspaces().users();

    QList<PaletteItem> items;
    items.reserve(tasks.size() + projects.size() + runs.size() + templates.size() + docs.size() + areas.size()
        + agents.size() + users.size());

    QHash<QString, QString> runNames;
    runNames.reserve(runs.size());
    for (const model::FlowRun &run : runs)
        runNames.insert(run.id, run.name);
    QHash<QString, QString> projectNames;
    projectNames.reserve(projects.size());
    for (const model::Project &project : projects)
        projectNames.insert(project.id, project.name);

    const auto add = [&items](QString id, PaletteKind kind, QString label, QString sublabel, Page page) {
        items.append({ std::move(id), kind, std::move(label), std::move(sublabel), std::move(page) });
    };

    for (const model::Task &task : tasks) {
        if (task.isPersonal)
            continue;
        Page page = Page::of(PageKind::Task);
        page.taskId = task.id;
        add(task.id, PaletteKind::Task, task.title, runNames.value(task.workflowRunId), page);
    }
    for (const model::Project &project : projects) {
        Page page = Page::of(PageKind::Project);
        page.projectId = project.id;
        add(project.id, PaletteKind::Project, project.name, project.description, page);
    }
    for (const model::FlowRun &run : runs) {
        Page page = Page::of(PageKind::FlowRun);
        page.runId = run.id;
        add(run.id, PaletteKind::Run, run.name, projectNames.value(run.projectId), page);
    }
    for (const model::FlowTemplate &flow : templates) {
        Page page = Page::of(PageKind::FlowTemplate);
        page.templateId = flow.id;
        add(flow.id, PaletteKind::Template, flow.name, flow.description, page);
    }
    for (const model::VaultDoc &doc : docs) {
        Page page = Page::of(PageKind::Doc);
        page.filePath = doc.filePath;
        add(doc.filePath, PaletteKind::Doc, doc.title, doc.preview, page);
    }
    for (const model::Area &area : areas) {
        Page page = Page::of(PageKind::Area);
        page.areaId = area.id;
        add(area.id, PaletteKind::Area, area.name, area.description, page);
    }
    for (const model::Agent &agent : agents) {
        Page page = Page::of(PageKind::Teammate);
        page.teammateId = agent.id;
        page.teammateType = QStringLiteral("agent");
        add(agent.id, PaletteKind::Agent, agent.name, agent.role, page);
    }
    for (const model::WorkspaceUser &user : users) {
        Page page = Page::of(PageKind::Teammate);
        page.teammateId = user.id;
        page.teammateType = QStringLiteral("human");
        add(user.id, PaletteKind::Human, user.name, user.email, page);
    }
    return items;
}

QList<PaletteItem> filterPaletteItems(
    const QList<PaletteItem> &items, const QString &query, const std::optional<QSet<QString>> &matchSet)
{
    const QString q = query.trimmed();
    if (q.isEmpty())
        return items;
    QList<PaletteItem> kept;
    for (const PaletteItem &item : items) {
        const bool keep = item.kind == PaletteKind::Doc && matchSet
            ? matchSet->contains(item.id)
            : item.label.contains(q, Qt::CaseInsensitive) || item.sublabel.contains(q, Qt::CaseInsensitive);
        if (keep)
            kept.append(item);
    }
    return kept;
}

std::pair<qsizetype, qsizetype> paletteMatchRange(const QString &text, const QString &query)
{
    const QString q = query.trimmed();
    if (q.isEmpty())
        return { -1, 0 };
    const qsizetype at = text.indexOf(q, 0, Qt::CaseInsensitive);
    return { at, at < 0 ? 0 : q.size() };
}

} // namespace tw::frame
