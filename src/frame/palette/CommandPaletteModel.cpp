/*
 * Backs the command palette. It builds the full item list from the stores and the vault's
 * documents, then filters it by the query through `m_filter`, together with an optional set of
 * document paths matched by the vault index. It presents the result as a list model whose rows are
 * indexes into `m_items`. Two asynchronous paths feed it: `loadDocs` reloads documents on open or
 * on a workspace change, and `searchDocs` asks the index about the query. Each path drops late
 * answers by a generation counter. `m_pendingLoads` counts outstanding answers, and `indexSettled`
 * fires when that count returns to zero.
 */
#include "frame/palette/CommandPaletteModel.h"

#include "frame/layout/NavigationModel.h"
#include "frame/palette/PaletteItems.h"
#include "model/stores/Stores.h"
#include "vault/DocIndex.h"
#include "vault/VaultSession.h"

namespace tw::frame {

CommandPaletteModel::CommandPaletteModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void CommandPaletteModel::setStores(stores::Stores *stores)
{
    // Passing the same stores again does nothing, so connections are not duplicated.
    if (m_stores == stores)
        return;
    // The old connections are dropped so that a previous stores object no longer triggers rebuilds
    // here.
    for (const QMetaObject::Connection &connection : std::as_const(m_storeConnections))
        disconnect(connection);
    m_storeConnections.clear();
    m_stores = stores;
    if (m_stores) {
        // Any change to a store the items come from rebuilds them; another workspace also
        // means other documents.
        const auto rebuild = [this] { rebuildItems(); };
        for (stores::StoreBase *store : std::initializer_list<stores::StoreBase *> {
                 &m_stores->tasks(), &m_stores->projects(), &m_stores->runs(), &m_stores->templates() })
            m_storeConnections.append(connect(store, &stores::StoreBase::changed, this, rebuild));
        auto &agents = m_stores->agents();
        m_storeConnections.append(connect(&agents, &stores::AgentStore::agentsReset, this, rebuild));
        m_storeConnections.append(connect(&agents, &stores::AgentStore::agentChanged, this, rebuild));
        auto &workspaces = m_stores->workspaces();
        m_storeConnections.append(connect(&workspaces, &stores::WorkspaceStore::membersReset, this, rebuild));
        // A workspace change reloads the documents rather than rebuilding straight away.
        // `loadDocs` rebuilds when its answer arrives, or clears the documents when there is no
        // index or workspace.
        m_storeConnections.append(connect(
            &workspaces, &stores::WorkspaceStore::activeWorkspaceChanged, this, [this] { loadDocs(); }));
    }
    emit inputsChanged();
    // `open` also runs with null stores, which leaves an empty item list.
    open();
}

void CommandPaletteModel::setNavigation(NavigationModel *navigation)
{
    if (m_navigation == navigation)
        return;
    m_navigation = navigation;
    emit inputsChanged();
}

void CommandPaletteModel::open()
{
    m_query.clear();
    m_matchSet.reset();
    ++m_searchGeneration; // an answer for an earlier query no longer counts
    // Documents are cleared before `rebuildItems`, so only the store items show until `loadDocs`
    // answers.
    m_docs.clear();
    m_active = 0;
    rebuildItems();
    loadDocs();
    emit queryChanged();
    emit activeIndexChanged();
}

void CommandPaletteModel::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    emit queryChanged();
    // The search runs before `refilter`, which uses whatever match set is current. That is the
    // previous one until the index answers, or none if `searchDocs` just dropped it.
    searchDocs();
    // Typing starts again at the first result.
    m_active = 0;
    refilter();
    emit activeIndexChanged();
}

void CommandPaletteModel::setActiveIndex(int index)
{
    // The index is clamped to the results. For example, with 5 rows, 7 becomes 4 and -1 becomes 0.
    // With no rows the only index is 0.
    const int clamped = std::clamp(index, 0, std::max(0, count() - 1));
    if (clamped == m_active)
        return;
    m_active = clamped;
    emit activeIndexChanged();
}

void CommandPaletteModel::moveDown()
{
    // At the last row the clamp returns the same index, so no signal fires.
    setActiveIndex(m_active + 1);
}

void CommandPaletteModel::moveUp()
{
    setActiveIndex(m_active - 1);
}

bool CommandPaletteModel::openActive()
{
    return openAt(m_active);
}

bool CommandPaletteModel::openAt(int row)
{
    // An empty list returns false, so `itemOpened` is not emitted.
    if (row < 0 || row >= count())
        return false;
    // The row is mapped through `m_rows` to the item it shows.
    const Page page = m_items.at(m_rows.at(row)).page();
    if (m_navigation)
        m_navigation->navigateTo(page);
    // This is emitted even when no navigation model is set.
    emit itemOpened();
    return true;
}

QString CommandPaletteModel::countText() const
{
    // Zero counts as plural, giving "0 results".
    return count() == 1 ? QStringLiteral("1 result") : QStringLiteral("%1 results").arg(count());
}

QString CommandPaletteModel::emptyText() const
{
    if (count() > 0)
        return {};
    // A query of only spaces counts as empty.
    if (m_query.trimmed().isEmpty())
        return QStringLiteral("Start typing to search…");
    return QStringLiteral("No results for \u201C%1\u201D").arg(m_query);
}

void CommandPaletteModel::setHighlightColor(const QColor &color)
{
    if (m_highlight == color)
        return;
    m_highlight = color;
    emit highlightColorChanged();
    // The colour appears only in the marked roles, so only those are refreshed, and only when
    // there are rows.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(count() - 1), { MarkedLabelRole, MarkedSublabelRole });
}

void CommandPaletteModel::rebuildItems()
{
    m_items = m_stores ? buildPaletteItems(*m_stores, m_docs) : QList<PaletteItem>();
    m_filter.setItems(m_items);
    // Passing true forces the row update even when the row indexes are unchanged, because the
    // items behind those indexes are new.
    refilter(true);
}

// The results are replaced in place — rows past the new end removed, the rows both lists have
// changed, new rows added at the end — rather than by a model reset, so the list keeps its row
// items and refreshes only those on screen instead of making them again on every key.
void CommandPaletteModel::refilter(bool itemsRebuilt)
{
    const int before = count();
    QList<qsizetype> rows = m_filter.apply(m_query, m_matchSet);
    // The index's answer often leaves the results as the keystroke made them.
    if (!itemsRebuilt && rows == m_rows && m_shownQuery == m_query)
        return;
    m_shownQuery = m_query;
    // For example, going from 5 rows to 3 removes rows 3 and 4, then copies the 3 shared indexes
    // and reports them changed. Going from 2 rows to 4 copies the first 2 and inserts rows 2 and
    // 3.
    if (rows.size() < m_rows.size()) {
        beginRemoveRows(QModelIndex(), int(rows.size()), int(m_rows.size()) - 1);
        m_rows.resize(rows.size());
        endRemoveRows();
    }
    const qsizetype shared = m_rows.size();
    if (shared > 0) {
        std::copy(rows.cbegin(), rows.cbegin() + shared, m_rows.begin());
        emit dataChanged(index(0), index(int(shared) - 1)); // the marked text follows the query too
    }
    if (rows.size() > shared) {
        beginInsertRows(QModelIndex(), int(shared), int(rows.size()) - 1);
        // Taking the whole new list is correct here, because its shared prefix was already copied
        // in.
        m_rows = std::move(rows);
        endInsertRows();
    }
    // A shorter list keeps the active row on a result.
    if (m_active > std::max(0, count() - 1)) {
        m_active = std::max(0, count() - 1);
        emit activeIndexChanged();
    }
    // `countChanged` also fires whenever the list started empty, even if it is still empty.
    if (before != count() || before == 0)
        emit countChanged();
}

void CommandPaletteModel::loadDocs()
{
    // Only the answer carrying the latest generation is applied, so a slow load for a previous
    // workspace cannot overwrite newer documents.
    const int generation = ++m_docsGeneration;
    const QString workspaceId = m_stores ? m_stores->workspaces().activeWorkspaceId() : QString();
    vault::IndexDatabase *index = m_stores ? m_stores->vaultSession().index() : nullptr;
    // With no index or no workspace, there is nothing to load. The items are rebuilt only if
    // documents were shown before.
    if (!index || workspaceId.isEmpty()) {
        if (!m_docs.isEmpty()) {
            m_docs.clear();
            rebuildItems();
        }
        return;
    }
    ++m_pendingLoads;
    vault::DocIndex(*index)
        .loadAll(workspaceId)
        .then(this, [this, generation](const host::Result<QList<model::VaultDoc>> &docs) {
            if (generation == m_docsGeneration) {
                // A failed load shows no documents rather than keeping the old ones.
                m_docs = docs ? docs.value() : QList<model::VaultDoc>();
                rebuildItems();
            }
            // Called for stale answers as well, so the pending count stays balanced.
            answerArrived();
        });
}

void CommandPaletteModel::searchDocs()
{
    // `open` also bumps this counter, so a search still in flight from the previous session is
    // discarded.
    const int generation = ++m_searchGeneration;
    const QString text = m_query.trimmed();
    const QString workspaceId = m_stores ? m_stores->workspaces().activeWorkspaceId() : QString();
    vault::IndexDatabase *index = m_stores ? m_stores->vaultSession().index() : nullptr;
    // With empty text or no index, filtering uses no match set. Because the generation was already
    // bumped, any search still in flight is ignored when it answers.
    if (text.isEmpty() || !index || workspaceId.isEmpty()) {
        m_matchSet.reset();
        return;
    }
    // Until the answer comes the previous set stays in use.
    ++m_pendingLoads;
    vault::DocIndex(*index)
        .search(text, workspaceId)
        .then(this, [this, generation](const host::Result<QStringList> &paths) {
            if (generation == m_searchGeneration) {
                if (paths)
                    m_matchSet = QSet<QString>(paths.value().begin(), paths.value().end());
                else
                    m_matchSet.reset();
                refilter();
            }
            answerArrived();
        });
}

void CommandPaletteModel::answerArrived()
{
    // This fires only once every outstanding answer, current or stale, has arrived.
    if (--m_pendingLoads == 0)
        emit indexSettled();
}

QString CommandPaletteModel::marked(const QString &text) const
{
    const auto [start, length] = paletteMatchRange(text, m_query);
    // A negative start means no match range, so the text is only escaped.
    if (start < 0)
        return text.toHtmlEscaped();
    // Each piece of text is HTML-escaped, and only the wrapping tags are raw. For example, a range
    // with start 1 and length 2 on "Alpha" leaves "A" plain, wraps "lp" in the bold coloured tags,
    // and leaves "ha" plain.
    return text.left(start).toHtmlEscaped() + QStringLiteral("<font color=\"%1\"><b>").arg(m_highlight.name())
        + text.mid(start, length).toHtmlEscaped() + QStringLiteral("</b></font>")
        + text.mid(start + length).toHtmlEscaped();
}

QList<PaletteItem> CommandPaletteModel::results() const
{
    QList<PaletteItem> shown;
    // Items are returned in the order they are shown, not the order of `m_items`.
    for (const qsizetype i : m_rows)
        shown.append(m_items.at(i));
    return shown;
}

int CommandPaletteModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant CommandPaletteModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const PaletteItem &item = m_items.at(m_rows.at(index.row()));
    switch (role) {
    case KindRole:
        return paletteKindName(item.kind);
    case IdRole:
        return item.id;
    case Qt::DisplayRole:
    case LabelRole:
        return item.label;
    case SublabelRole:
        return item.sublabel;
    case MarkedLabelRole:
        return marked(item.label);
    case MarkedSublabelRole:
        return marked(item.sublabel);
    case GroupLabelRole:
        return paletteGroupLabel(item.kind);
    case IconRole:
        return paletteKindIcon(item.kind);
    case FirstInGroupRole:
        // A row starts a group when it is the first row or its kind differs from the row above.
        // Rows of one kind therefore count as a single group only if they are adjacent in the
        // results.
        return index.row() == 0 || m_items.at(m_rows.at(index.row() - 1)).kind != item.kind;
    case IconColorRole:
        return paletteKindTint(item.kind).icon;
    case TileColorRole:
        return paletteKindTint(item.kind).tile;
    default:
        return {};
    }
}

QHash<int, QByteArray> CommandPaletteModel::roleNames() const
{
    return {
        { KindRole, "kind" },
        { IdRole, "itemId" },
        { LabelRole, "label" },
        { SublabelRole, "sublabel" },
        { MarkedLabelRole, "markedLabel" },
        { MarkedSublabelRole, "markedSublabel" },
        { GroupLabelRole, "groupLabel" },
        { IconRole, "icon" },
        { FirstInGroupRole, "firstInGroup" },
        { IconColorRole, "iconColor" },
        { TileColorRole, "tileColor" },
    };
}

} // namespace tw::frame
