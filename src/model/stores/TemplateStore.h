#pragma once

#include "model/records/Clock.h"
#include "model/records/FlowTemplate.h"
#include "model/stores/RecordChanges.h"
#include "model/stores/StoreBase.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

namespace tw::stores {

class IndexWriter;
class VaultWriter;

// The flow templates. Every change upserts the index and rewrites the flow file.
class TemplateStore : public StoreBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the stores")
public:
    TemplateStore(
        IndexWriter &index, VaultWriter &files, const model::Clock &clock, QObject *parent = nullptr);

    const QList<model::FlowTemplate> &templates() const { return m_templates; }
    const model::FlowTemplate *findById(const QString &id) const;

    void setTemplates(const QList<model::FlowTemplate> &templates); // state only
    void addTemplate(const model::FlowTemplate &flowTemplate);
    // Merges and stamps updatedAt; a rename whose slug changes moves the flow file.
    void updateTemplate(const QString &id, const TemplateChanges &changes);
    void deleteTemplate(const QString &id);

    void addTemplateTask(const QString &id, const model::TemplateTask &task);
    void addTemplateTasks(const QString &id, const QList<model::TemplateTask> &tasks); // nothing for none
    void updateTemplateTask(const QString &id, const QString &taskId, const TemplateTaskChanges &changes);
    // Removes the task and numbers the remaining tasks' `order` 0, 1, 2 … in their sorted order.
    void removeTemplateTask(const QString &id, const QString &taskId);
    // Sorts the tasks by `order` and swaps the order values of the task and its neighbour in
    // `direction` ("up" or "down"); nothing happens at either end or for another direction.
    void reorderTemplateTask(const QString &id, const QString &taskId, const QString &direction);

signals:
    void templatesReset();
    void templateAdded(const QString &id);
    void templateChanged(const QString &id, tw::stores::TemplateFields fields);
    void templateRemoved(const QString &id);

private:
    model::FlowTemplate *find(const QString &id);
    // Stamps updatedAt, notifies and writes through a template whose `fields` changed in place.
    void saveChanged(model::FlowTemplate &flowTemplate, TemplateFields fields, const QString &oldName = {});
    void releaseHeldChanges() override;

    IndexWriter &m_index;
    VaultWriter &m_files;
    const model::Clock &m_clock;
    HeldChanges<TemplateFields> m_held;
    QList<model::FlowTemplate> m_templates;
};

} // namespace tw::stores
