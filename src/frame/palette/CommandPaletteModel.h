#pragma once

#include "frame/layout/NavigationModel.h"
#include "frame/palette/PaletteItem.h"
#include "frame/palette/PaletteItems.h"
#include "model/records/VaultDoc.h"
#include "model/stores/Stores.h"

#include <QAbstractListModel>
#include <QColor>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tw::frame {

// The command palette's results: every record of the stores and the active workspace's documents,
// filtered by the query and grouped by kind, with the active row that the arrow keys move. One
// lives while the palette is open; open() starts it afresh. While open it rebuilds its items when a
// store changes. Documents come from the index: the list when opened, and for each query the set
// of paths whose text matches, which arrives later and replaces the previous set.
class CommandPaletteModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY inputsChanged)
    Q_PROPERTY(
        tw::frame::NavigationModel *navigation READ navigation WRITE setNavigation NOTIFY inputsChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int activeIndex READ activeIndex WRITE setActiveIndex NOTIFY activeIndexChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY countChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY countChanged)
    // The colour the query's occurrence in a label is drawn in (the theme's primary colour).
    Q_PROPERTY(QColor highlightColor READ highlightColor WRITE setHighlightColor NOTIFY highlightColorChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        IdRole,
        LabelRole,
        SublabelRole,
        MarkedLabelRole, // the label as styled text with the query's first occurrence marked
        MarkedSublabelRole,
        GroupLabelRole,
        IconRole,
        FirstInGroupRole, // the first row of its kind: the group header is drawn above it
        IconColorRole, // the kind's tint; invalid where the theme's colour is used
        TileColorRole,
    };
    Q_ENUM(Role)

    explicit CommandPaletteModel(QObject *parent = nullptr);

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    NavigationModel *navigation() const { return m_navigation; }
    void setNavigation(NavigationModel *navigation);

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    int activeIndex() const { return m_active; }
    void setActiveIndex(int index);
    int count() const { return int(m_rows.size()); }
    QString countText() const;
    QString emptyText() const;
    QColor highlightColor() const { return m_highlight; }
    void setHighlightColor(const QColor &color);

    // A fresh start: empty query, first row active, no match set, the documents loaded again.
    Q_INVOKABLE void open();
    Q_INVOKABLE void moveDown();
    Q_INVOKABLE void moveUp();
    // Navigates to the active row's page; false (and nothing happens) when there are no results.
    Q_INVOKABLE bool openActive();
    Q_INVOKABLE bool openAt(int row);

    // The items shown, in order (tests and benchmarks).
    QList<PaletteItem> results() const;
    // Whether a document answer (list or match set) is still on its way (tests and benchmarks).
    bool isWaitingForIndex() const { return m_pendingLoads > 0; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void inputsChanged();
    void queryChanged();
    void activeIndexChanged();
    void countChanged();
    void highlightColorChanged();
    // Emitted after an item was opened: the palette closes.
    void itemOpened();
    // Every answer from the index that was waited for has arrived.
    void indexSettled();

private:
    void rebuildItems();
    // `itemsRebuilt`: the items changed, so rows at the same positions may show other text.
    void refilter(bool itemsRebuilt = false);
    void loadDocs();
    void searchDocs();
    void answerArrived();
    QString marked(const QString &text) const;

    QPointer<stores::Stores> m_stores;
    QPointer<NavigationModel> m_navigation;
    QList<QMetaObject::Connection> m_storeConnections;
    QString m_query;
    QString m_shownQuery; // the query the shown rows were filtered and marked for
    int m_active = 0;
    QList<model::VaultDoc> m_docs;
    std::optional<QSet<QString>> m_matchSet;
    QList<PaletteItem> m_items;
    PaletteFilter m_filter; // over m_items
    QList<qsizetype> m_rows; // the positions in m_items of the results shown
    QColor m_highlight;
    // Each load or search counts up, so an answer that a newer request overtook is dropped.
    int m_docsGeneration = 0;
    int m_searchGeneration = 0;
    int m_pendingLoads = 0;
};

} // namespace tw::frame
