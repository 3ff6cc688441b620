#pragma once

#include "frame/palette/PaletteItem.h"
#include "model/records/VaultDoc.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace tw::stores {
class Stores;
}

namespace tw::frame {

// Every record the palette can open, kind after kind in group order and, within a kind, in store
// order: tasks outside the personal board, projects, flow runs, templates, the active
// workspace's documents `docs` (as the index lists them), areas, agents and workspace users.
QList<PaletteItem> buildPaletteItems(stores::Stores &stores, const QList<model::VaultDoc> &docs);

// The items that match `query`. With an empty (trimmed) query everything stays. Otherwise a
// document stays when `matchSet` (the index's answer for the query) holds its path; every other
// item, and a document while there is no match set yet, stays when its label or sublabel
// contains the query, ignoring case. The order of `items` is kept, so the groups stay in order.
QList<PaletteItem> filterPaletteItems(
    const QList<PaletteItem> &items, const QString &query, const std::optional<QSet<QString>> &matchSet);

// The same rules for a query typed a key at a time: when the new query contains the previous one,
// only the items that matched before are looked at again, and a new match set alone re-checks only
// the documents. Works on the items given to setItems(), which must outlive it.
class PaletteFilter {
public:
    void setItems(const QList<PaletteItem> &items);
    // The positions of the items that stay, in order.
    QList<qsizetype> apply(const QString &query, const std::optional<QSet<QString>> &matchSet);

private:
    const QList<PaletteItem> *m_items = nullptr;
    qsizetype m_docsBegin = 0; // the documents' block within the items
    qsizetype m_docsEnd = 0;
    QString m_lastQuery; // the query m_textMatches answer
    bool m_haveTextMatches = false;
    QList<qsizetype> m_textMatches; // indexes of the items other than documents that match it
};

// Where `query` (trimmed) first occurs in `text`, ignoring case: {start, length}, or {-1, 0}.
std::pair<qsizetype, qsizetype> paletteMatchRange(const QString &text, const QString &query);

} // namespace tw::frame
