/*
 * Feeds a QML grid of document cards for one scope. Changes to the stores, the docs version, the
 * vault path, the active workspace or the scope all lead to one queued reload. The reload reads
 * every card of the scope folder through DocOperations into m_all. applySearch then narrows m_all,
 * through the index's full-text search or a title-and-preview filter, and show merges the result
 * into m_shown row by row. Generation counters on reads and searches drop results that arrive
 * after a newer request, and newDoc creates a note and asks the view to open it.
 */
#include "docs/library/DocLibraryModel.h"

#include "docs/library/RelativeDay.h"
#include "vault/DocIndex.h"
#include "vault/VaultSession.h"

#include <QDebug>

namespace tw::docs {

DocLibraryModel::DocLibraryModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

DocLibraryModel::~DocLibraryModel() = default;

int DocLibraryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant DocLibraryModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const DocCard &card = m_shown.at(index.row());
    switch (role) {
    case FilePathRole:
        return card.filePath;
    case TitleRole:
        return card.title;
    case PreviewRole:
        // An empty preview shows a placeholder only here; the card keeps the empty string, so
        // filterByText never matches the placeholder text.
        return card.preview.isEmpty() ? QStringLiteral("No content") : card.preview;
    case TimeTextRole:
        // The time text is computed on each call against the stores' clock, so it is empty without
        // stores and can change while the card stays the same.
        return m_stores
            ? relativeDay(card.updatedAt, QDateTime::fromMSecsSinceEpoch(m_stores->clock().nowMs()))
            : QString();
    case TagsRole:
        // Gives at most the first two tags; a card with fewer gives all of them.
        return QStringList(card.tags.mid(0, 2));
    default:
        return {};
    }
}

QHash<int, QByteArray> DocLibraryModel::roleNames() const
{
    return { { FilePathRole, "filePath" }, { TitleRole, "title" }, { PreviewRole, "preview" },
        { TimeTextRole, "timeText" }, { TagsRole, "tags" } };
}

void DocLibraryModel::setStores(stores::Stores *stores)
{
    if (m_stores == stores)
        return;
    if (m_stores)
        m_stores->disconnectReceiver(this);
    m_stores = stores;
    // DocOperations is rebuilt for each stores object. With null stores m_ops is null, so
    // available, reload and newDoc all treat the library as having no folder.
    m_ops = stores ? std::make_unique<DocOperations>(*stores) : nullptr;
    if (stores) {
        connect(&stores->docsVersion(), &stores::DocsVersion::versionChanged, this,
            &DocLibraryModel::scheduleReload);
        connect(
            &stores->vault(), &stores::VaultStore::vaultPathChanged, this, &DocLibraryModel::scheduleReload);
        connect(&stores->workspaces(), &stores::WorkspaceStore::activeWorkspaceChanged, this,
            &DocLibraryModel::scheduleReload);
    }
    emit inputsChanged();
    scheduleReload();
}

void DocLibraryModel::setScope(const QString &scope)
{
    if (m_scope == scope)
        return;
    m_scope = scope;
    emit inputsChanged();
    scheduleReload();
}

void DocLibraryModel::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    emit inputsChanged();
    // A change of search text only narrows m_all again; the folder is not read again.
    applySearch();
}

bool DocLibraryModel::available() const
{
    return m_ops && m_ops->docsFolder(m_scope).has_value();
}

QString DocLibraryModel::newLabel() const
{
    return m_scope == kPersonalScope ? QStringLiteral("New personal doc") : QStringLiteral("New doc");
}

QString DocLibraryModel::emptyTitle() const
{
    return m_searchText.trimmed().isEmpty() ? QStringLiteral("No docs yet") : QStringLiteral("No docs match");
}

QString DocLibraryModel::emptyHint() const
{
    return m_searchText.trimmed().isEmpty() ? QStringLiteral("Create your first doc to get started")
                                            : QStringLiteral("Try a different search term");
}

void DocLibraryModel::scheduleReload()
{
    // std::exchange returns the old flag, so several changes in one turn of the event loop, such
    // as setStores followed by setScope, queue only one reload.
    if (std::exchange(m_reloadScheduled, true))
        return;
    QMetaObject::invokeMethod(this, &DocLibraryModel::reload, Qt::QueuedConnection);
}

void DocLibraryModel::reload()
{
    m_reloadScheduled = false;
    // Each reload raises the generation, so a read that lands after a later reload started sees a
    // mismatch and is discarded.
    const int generation = ++m_generation;
    const auto folder = m_ops ? m_ops->docsFolder(m_scope) : std::nullopt;
    // Without stores or without a docs folder for the scope, the list is emptied at once.
    if (!folder) {
        m_loading = false;
        m_all.clear();
        show({});
        return;
    }
    // "Loading…" shows only for the first read; later ones keep the cards until the new ones land.
    m_loading = m_all.isEmpty();
    emit stateChanged();
    m_ops->readCards(*folder).then(this, [this, generation](const host::Result<QList<DocCard>> &cards) {
        if (generation != m_generation)
            return;
        m_loading = false;
        // A failed read is logged and shown as no cards; there is no separate error state.
        if (!cards.ok())
            qWarning().noquote() << "Failed to list documents:" << cards.error();
        m_all = cards.ok() ? cards.value() : QList<DocCard>();
        applySearch();
    });
}

QList<DocCard> DocLibraryModel::filterByText(const QString &text) const
{
    QList<DocCard> out;
    for (const DocCard &card : m_all) {
        // A case-insensitive substring match on title or preview; applySearch has already trimmed
        // the text.
        if (card.title.contains(text, Qt::CaseInsensitive)
            || card.preview.contains(text, Qt::CaseInsensitive))
            out.append(card);
    }
    return out;
}

void DocLibraryModel::applySearch()
{
    const QString text = m_searchText.trimmed();
    const int generation = ++m_searchGeneration;
    m_searching = false;
    if (text.isEmpty()) {
        show(m_all);
        return;
    }
    vault::IndexDatabase *index = m_stores ? m_stores->vaultSession().index() : nullptr;
    // The personal scope never uses the index, and neither does any scope while no index is open.
    if (m_scope == kPersonalScope || !index) {
        show(filterByText(text));
        return;
    }
    m_searching = true;
    vault::DocIndex(*index)
        .search(text, m_ops->workspaceIdFor(m_scope))
        .then(this, [this, generation, text](const host::Result<QStringList> &paths) {
            // A reply to an older query is dropped. After typing "pl" then "pla", only the results
            // for "pla" are shown, whichever reply arrives first.
            if (generation != m_searchGeneration)
                return;
            m_searching = false;
            if (!paths.ok()) {
                show(filterByText(text)); // a query the index rejects: the plain filter
                return;
            }
            // The index only decides which cards are kept; they stay in m_all's newest-first
            // order, not in the order the index returns.
            const QSet<QString> found(paths.value().cbegin(), paths.value().cend());
            QList<DocCard> out;
            for (const DocCard &card : std::as_const(m_all)) {
                if (found.contains(card.filePath))
                    out.append(card);
            }
            show(out);
        });
}

void DocLibraryModel::show(const QList<DocCard> &cards)
{
    // An equal list still emits stateChanged, because the loading or searching flags may have
    // changed.
    if (cards == m_shown) {
        emit stateChanged();
        return;
    }
    // Rows change in place, the tail is added or dropped: the grid keeps the cards it has made
    // and only rebinds them, where a reset would make every card in view again per keystroke.
    const int before = int(m_shown.size());
    const int after = int(cards.size());
    // The tail is dropped first, then the kept rows are rewritten, then new rows are appended, so
    // each signal names rows that exist at that moment. Going from 5 cards to 3 removes rows 3 and
    // 4 and rebinds rows 0 to 2.
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        m_shown.resize(after);
        endRemoveRows();
    }
    const int kept = std::min(before, after);
    for (int i = 0; i < kept; ++i)
        m_shown[i] = cards.at(i);
    // Every kept row is announced as changed, even rows equal to their old card.
    if (kept > 0)
        emit dataChanged(index(0), index(kept - 1));
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        m_shown.append(cards.mid(before));
        endInsertRows();
    }
    emit stateChanged();
}

void DocLibraryModel::newDoc()
{
    // m_creating blocks another create until the first one has answered.
    if (m_creating || !m_ops)
        return;
    const auto folder = m_ops->docsFolder(m_scope);
    if (!folder)
        return;
    m_creating = true;
    emit stateChanged();
    // The scope is copied so that indexing uses the scope the note was made in, even if the scope
    // changes before the write finishes.
    const QString scope = m_scope;
    m_ops
        ->create(
            *folder, QStringLiteral("untitled-%1.md").arg(m_ops->nowMs()), QStringLiteral("Untitled"), scope)
        .then(this, [this, scope](const host::Result<WrittenNote> &written) {
            m_creating = false;
            emit stateChanged();
            if (!written.ok()) {
                qWarning().noquote() << "Failed to create document:" << written.error();
                return;
            }
            // The note is indexed before navigation is requested.
            m_ops->indexWritten(written.value(), scope);
            emit navigateRequested(
                QStringLiteral("doc"), { { QStringLiteral("filePath"), written.value().path } });
        });
}

} // namespace tw::docs
