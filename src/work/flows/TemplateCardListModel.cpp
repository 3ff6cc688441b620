/*
 * Extends the template list model with a counts role and the page's actions. The base model shows
 * the templates store filtered by workspace id, and followWorkspace keeps that id on the active
 * workspace. The counts role is computed on each read from the template's steps and the runs
 * store.
 */
#include "work/flows/TemplateCardListModel.h"

#include "work/flows/FlowRules.h"

namespace tw::flows {

TemplateCardListModel::TemplateCardListModel(QObject *parent)
    : stores::TemplateListModel(parent)
{
}

void TemplateCardListModel::setStores(stores::Stores *stores)
{
    if (m_stores == stores)
        return;
    if (m_stores)
        m_stores->disconnectReceiver(this);
    m_stores = stores;
    if (m_stores) {
        connect(&m_stores->workspaces(), &stores::WorkspaceStore::activeWorkspaceChanged, this,
            &TemplateCardListModel::followWorkspace);
        // Run counts change with the runs store, not with the templates shown.
        connect(&m_stores->runs(), &stores::StoreBase::changed, this, [this] {
            // Marks every row changed for the counts role only, since any runs change can alter
            // any template's run count; an empty list skips the emit.
            if (rowCount() > 0)
                emit dataChanged(index(0), index(rowCount() - 1), { CountsRole });
        });
    }
    // Runs after the connections, so the base model and its filter start from the current store
    // and workspace.
    setStore(m_stores ? &m_stores->templates() : nullptr);
    followWorkspace();
}

void TemplateCardListModel::followWorkspace()
{
    setWorkspaceId(m_stores ? m_stores->workspaces().activeWorkspaceId() : QString());
}

QString TemplateCardListModel::summary() const
{
    return countText(count(), QStringLiteral("reusable template"));
}

QVariant TemplateCardListModel::data(const QModelIndex &index, int role) const
{
    if (role != CountsRole)
        return stores::TemplateListModel::data(index, role);
    // A row whose template is gone from the store yields an empty value.
    const model::FlowTemplate *t = m_stores ? m_stores->templates().findById(idAt(index.row())) : nullptr;
    if (!t)
        return {};
    const qsizetype runs = m_stores->runs().getRunsForTemplate(t->id).size();
    return countText(t->tasks.size(), QStringLiteral("task")) + QStringLiteral(" · ")
        + countText(runs, QStringLiteral("run"));
}

QHash<int, QByteArray> TemplateCardListModel::roleNames() const
{
    auto names = stores::TemplateListModel::roleNames();
    names.insert(CountsRole, "counts");
    return names;
}

QString TemplateCardListModel::createTemplate()
{
    // A template needs a workspace, so without stores or an active workspace nothing is added and
    // "" is returned.
    if (!m_stores || m_stores->workspaces().activeWorkspaceId().isEmpty())
        return {};
    const qint64 ms = m_stores->clock().nowMs();
    model::FlowTemplate t;
    t.id = QStringLiteral("tmpl-%1").arg(ms);
    t.workspaceId = m_stores->workspaces().activeWorkspaceId();
    t.name = QStringLiteral("New Flow");
    t.createdAt = t.updatedAt = model::Clock::isoFromMs(ms);
    m_stores->templates().addTemplate(t);
    return t.id;
}

QString TemplateCardListModel::deleteQuestion(const QString &templateId) const
{
    const model::FlowTemplate *t = m_stores ? m_stores->templates().findById(templateId) : nullptr;
    // A blank or unknown name falls back to "This flow".
    const QString name = t && !t->name.trimmed().isEmpty() ? t->name : QStringLiteral("This flow");
    return name + QStringLiteral(" will be permanently deleted. This cannot be undone.");
}

void TemplateCardListModel::deleteTemplate(const QString &templateId)
{
    if (m_stores)
        m_stores->templates().deleteTemplate(templateId);
}

} // namespace tw::flows
