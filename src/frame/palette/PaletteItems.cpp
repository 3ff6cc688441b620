/*
 * Builds the flat list of palette items from the stores and the index's documents, and filters it
 * for a query. buildPaletteItems appends kind by kind, so each kind is one contiguous block in
 * group order. PaletteFilter::setItems finds the documents' block once per item list, and apply()
 * returns positions into that list. While the query only grows, apply() reuses the previous text
 * matches. filterPaletteItems is a one-shot use of the same filter, and paletteMatchRange finds
 * the stretch of a label to highlight with the same trimming.
 */
#include "frame/palette/PaletteItems.h"

#include "model/stores/Stores.h"

#include <QHash>

#include <numeric>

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
    // Reserving the sum of all source sizes avoids regrowing the list; skipped personal tasks can
    // leave a few slots unused.
    items.reserve(tasks.size() + projects.size() + runs.size() + templates.size() + docs.size() + areas.size()
        + agents.size() + users.size());

    // Id-to-name tables let a task's sublabel show its run's name and a run's sublabel show its
    // project's name. An id with no entry gives an empty sublabel through value()'s default.
    QHash<QString, QString> runNames;
    runNames.reserve(runs.size());
    for (const model::FlowRun &run : runs)
        runNames.insert(run.id, run.name);
    QHash<QString, QString> projectNames;
    projectNames.reserve(projects.size());
    for (const model::Project &project : projects)
        projectNames.insert(project.id, project.name);

    const auto add
        = [&items](const QString &id, PaletteKind kind, const QString &label, const QString &sublabel) {
              items.append({ id, kind, label, sublabel });
          };
    for (const model::Task &task : tasks) {
        if (!task.isPersonal)
            add(task.id, PaletteKind::Task, task.title, runNames.value(task.workflowRunId));
    }
    for (const model::Project &project : projects)
        add(project.id, PaletteKind::Project, project.name, project.description);
    for (const model::FlowRun &run : runs)
        add(run.id, PaletteKind::Run, run.name, projectNames.value(run.projectId));
    for (const model::FlowTemplate &flow : templates)
        add(flow.id, PaletteKind::Template, flow.name, flow.description);
    for (const model::VaultDoc &doc : docs)
        add(doc.filePath, PaletteKind::Doc, doc.title, doc.preview);
    for (const model::Area &area : areas)
        add(area.id, PaletteKind::Area, area.name, area.description);
    for (const model::Agent &agent : agents)
        add(agent.id, PaletteKind::Agent, agent.name, agent.role);
    for (const model::WorkspaceUser &user : users)
        add(user.id, PaletteKind::Human, user.name, user.email);
    return items;
}

QList<PaletteItem> filterPaletteItems(
    const QList<PaletteItem> &items, const QString &query, const std::optional<QSet<QString>> &matchSet)
{
    PaletteFilter filter;
    // The filter keeps a pointer to `items`, which is only valid during this call; `kept` copies
    // the items so the result outlives it.
    filter.setItems(items);
    QList<PaletteItem> kept;
    for (const qsizetype i : filter.apply(query, matchSet))
        kept.append(items[i]);
    return kept;
}

void PaletteFilter::setItems(const QList<PaletteItem> &items)
{
    m_items = &items;
    m_haveTextMatches = false;
    m_textMatches.clear();
    // The documents are one block, in group order.
    m_docsBegin = m_docsEnd = 0;
    // The first Doc sets m_docsBegin and each Doc moves m_docsEnd past itself. For example, kinds
    // T,T,D,D,A give begin 2 and end 4. With no documents both stay 0, an empty block.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].kind == PaletteKind::Doc) {
            if (m_docsEnd == 0)
                m_docsBegin = i;
            m_docsEnd = i + 1;
        }
    }
}

QList<qsizetype> PaletteFilter::apply(const QString &query, const std::optional<QSet<QString>> &matchSet)
{
    const QList<PaletteItem> &items = *m_items;
    // Surrounding spaces are ignored. A query of only spaces keeps everything and drops the cached
    // matches, so the next real query scans afresh.
    const QString q = query.trimmed();
    if (q.isEmpty()) {
        m_haveTextMatches = false;
        QList<qsizetype> all(items.size());
        std::iota(all.begin(), all.end(), 0);
        return all;
    }

    // The items other than documents: narrowed from the last answer while the query only grows.
    if (!m_haveTextMatches || !q.contains(m_lastQuery, Qt::CaseInsensitive)) {
        // Full scan over all but the documents' block. It runs when there is no cache or the new
        // query doesn't contain the old one, e.g. "abc" shortened to "ab".
        m_textMatches.clear();
        for (qsizetype i = 0; i < items.size(); ++i) {
            if ((i < m_docsBegin || i >= m_docsEnd) && items[i].matches(q))
                m_textMatches.append(i);
        }
    } else if (q != m_lastQuery) {
        // An item without "ab" can't contain "abc", so only the earlier matches are rechecked. An
        // unchanged query reuses them as they are, which is the case when only the match set
        // changed.
        m_textMatches.removeIf([&](qsizetype i) { return !items[i].matches(q); });
    }
    m_lastQuery = q;
    m_haveTextMatches = true;

    QList<qsizetype> kept;
    kept.reserve(m_textMatches.size());
    const auto addDocuments = [&] {
        for (qsizetype i = m_docsBegin; i < m_docsEnd; ++i) {
            const PaletteItem &doc = items[i];
            // Documents are rechecked on every call: a match set from the index decides by path,
            // and without one a document falls back to its label and sublabel.
            if (matchSet ? matchSet->contains(doc.id) : doc.matches(q))
                kept.append(i);
        }
    };
    bool documentsAdded = false;
    // The text matches are in item order, so the documents go in just before the first match past
    // their block. For example, matches 0 and 5 with documents at 2..4 give 0, the kept documents,
    // then 5.
    for (const qsizetype i : std::as_const(m_textMatches)) {
        if (!documentsAdded && i >= m_docsEnd) {
            addDocuments();
            documentsAdded = true;
        }
        kept.append(i);
    }
    // No match lies after the documents' block, so the documents go at the end.
    if (!documentsAdded)
        addDocuments();
    return kept;
}

// Trims the query as apply() does, so the highlight agrees with the filter. For example, text
// "Alpha" with query " ph " gives {2, 2}.
std::pair<qsizetype, qsizetype> paletteMatchRange(const QString &text, const QString &query)
{
    const QString q = query.trimmed();
    if (q.isEmpty())
        return { -1, 0 };
    const qsizetype at = text.indexOf(q, 0, Qt::CaseInsensitive);
    return { at, at < 0 ? 0 : q.size() };
}

} // namespace tw::frame
