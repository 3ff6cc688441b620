/*
 * Holds flow templates in a list searched by id. Each change to a template or its tasks goes
 * through saveChanged, which stamps updatedAt, emits or holds a change signal, calls
 * notifyChanged, upserts the index and rewrites the template file. Additions and deletions do
 * their own signal, index and file steps.
 */
#include "model/stores/TemplateStore.h"

#include "model/records/Clock.h"
#include "model/stores/IndexWriter.h"
#include "model/stores/VaultWriter.h"

#include <algorithm>

namespace tw::stores {

TemplateStore::TemplateStore(
    IndexWriter &index, VaultWriter &files, const model::Clock &clock, QObject *parent)
    : StoreBase(parent)
    , m_index(index)
    , m_files(files)
    , m_clock(clock)
{
}

// Linear search; the first template with the id wins.
const model::FlowTemplate *TemplateStore::findById(const QString &id) const
{
    for (const auto &t : m_templates)
        if (t.id == id)
            return &t;
    return nullptr;
}

model::FlowTemplate *TemplateStore::find(const QString &id)
{
    for (auto &t : m_templates)
        if (t.id == id)
            return &t;
    return nullptr;
}

void TemplateStore::setTemplates(const QList<model::FlowTemplate> &templates)
{
    m_templates = templates;
    emit templatesReset();
    notifyChanged();
}

void TemplateStore::addTemplate(const model::FlowTemplate &flowTemplate)
{
    m_templates.append(flowTemplate);
    emit templateAdded(flowTemplate.id);
    notifyChanged();
    m_index.upsertTemplate(flowTemplate);
    m_files.persistTemplateFile(flowTemplate.id);
}

void TemplateStore::updateTemplate(const QString &id, const TemplateChanges &changes)
{
    model::FlowTemplate *t = find(id);
    if (!t)
        return;
    const QString oldName = t->name;
    changes.applyTo(*t);
    // The old name is passed only when the change renames, so the file writer knows which file to
    // move.
    saveChanged(*t, changes.fields(), changes.name ? oldName : QString());
}

void TemplateStore::deleteTemplate(const QString &id)
{
    const auto it = std::find_if(
        m_templates.begin(), m_templates.end(), [&](const model::FlowTemplate &t) { return t.id == id; });
    if (it == m_templates.end())
        return;
    // Copied before erase because the file delete needs the removed record.
    const model::FlowTemplate removed = *it;
    m_templates.erase(it);
    emit templateRemoved(id);
    notifyChanged();
    m_index.deleteTemplate(id);
    m_files.deleteTemplateFile(removed);
}

void TemplateStore::addTemplateTask(const QString &id, const model::TemplateTask &task)
{
    addTemplateTasks(id, { task });
}

void TemplateStore::addTemplateTasks(const QString &id, const QList<model::TemplateTask> &tasks)
{
    model::FlowTemplate *t = find(id);
    // An empty list stamps and saves nothing.
    if (!t || tasks.isEmpty())
        return;
    t->tasks.append(tasks);
    saveChanged(*t, TemplateField::Tasks);
}

void TemplateStore::updateTemplateTask(
    const QString &id, const QString &taskId, const TemplateTaskChanges &changes)
{
    model::FlowTemplate *t = find(id);
    if (!t)
        return;
    // Only the first task with the id is changed; an unknown task id saves nothing.
    for (auto &task : t->tasks) {
        if (task.id == taskId) {
            changes.applyTo(task);
            saveChanged(*t, TemplateField::Tasks);
            return;
        }
    }
}

void TemplateStore::removeTemplateTask(const QString &id, const QString &taskId)
{
    model::FlowTemplate *t = find(id);
    if (!t)
        return;
    // removeIf returns how many were removed; none means no renumbering and no save.
    if (t->tasks.removeIf([&](const model::TemplateTask &task) { return task.id == taskId; }) == 0)
        return;
    // A list read from a file may be in any order: number the steps as they are shown.
    std::stable_sort(t->tasks.begin(), t->tasks.end(),
        [](const model::TemplateTask &a, const model::TemplateTask &b) { return a.order < b.order; });
    // For example, orders 0, 2, 5 left after a removal become 0, 1, 2.
    for (qsizetype i = 0; i < t->tasks.size(); ++i)
        t->tasks[i].order = int(i);
    saveChanged(*t, TemplateField::Tasks);
}

void TemplateStore::reorderTemplateTask(const QString &id, const QString &taskId, const QString &direction)
{
    model::FlowTemplate *t = find(id);
    if (!t)
        return;
    int step = 0;
    if (direction == QLatin1String("up"))
        step = -1;
    else if (direction == QLatin1String("down"))
        step = 1;
    else
        return;
    // Sorted as a copy; the stored list is replaced only once both neighbours are known to exist.
    QList<model::TemplateTask> sorted = t->tasks;
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const model::TemplateTask &a, const model::TemplateTask &b) { return a.order < b.order; });
    qsizetype i = 0;
    while (i < sorted.size() && sorted[i].id != taskId)
        ++i;
    // For example, "up" on the first task gives j = -1 and returns; an unknown task id leaves i at
    // the end and returns.
    const qsizetype j = i + step;
    if (i == sorted.size() || j < 0 || j >= sorted.size())
        return;
    std::swap(sorted[i].order, sorted[j].order);
    // The stored list takes the sorted order, so the tasks stay in step with their order values.
    t->tasks = sorted;
    saveChanged(*t, TemplateField::Tasks);
}

void TemplateStore::releaseHeldChanges()
{
    m_held.release([this](const QString &id, TemplateFields fields) {
        // Held changes for a template deleted during the batch are dropped.
        if (findById(id)) // not removed since
            emit templateChanged(id, fields);
    });
}

void TemplateStore::saveChanged(
    model::FlowTemplate &flowTemplate, TemplateFields fields, const QString &oldName)
{
    // UpdatedAt is stamped and added to the fields for every save.
    flowTemplate.updatedAt = m_clock.nowIso();
    fields |= TemplateField::UpdatedAt;
    // A copy: a slot reacting to the signals below may change the list.
    const model::FlowTemplate saved = flowTemplate;
    if (isBatching())
        m_held.add(saved.id, fields);
    else
        emit templateChanged(saved.id, fields);
    notifyChanged();
    m_index.upsertTemplate(saved);
    m_files.persistTemplateFile(saved.id, oldName);
}

} // namespace tw::stores
