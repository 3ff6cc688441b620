#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace tw::stores {

// The shared machinery of the stores' list models: the rows are record ids, filtered and
// sorted by the subclass, and kept up to date from a store's typed signals with the smallest
// change — one row's dataChanged, insert or removal — so views keep their delegates. Only a
// change of the model's own inputs or a wholesale replacement of the store's list resets it.
class RecordListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    int count() const { return int(m_ids.size()); }
    const QStringList &ids() const { return m_ids; }
    Q_INVOKABLE QString idAt(int row) const { return m_ids.value(row); }

signals:
    void countChanged();

protected:
    // Every id of the store, in store order.
    virtual QStringList allIds() const = 0;
    // Whether the record belongs in the list (the record exists).
    virtual bool accepts(const QString &id) const = 0;
    // The sort: true when `a` goes before `b`. Equal records keep store order.
    virtual bool lessThan(const QString &a, const QString &b) const = 0;

    // Subclasses connect their store's signals to these.
    void recordChanged(const QString &id);
    void recordRemoved(const QString &id);
    void rebuild();

private:
    int insertPosition(const QString &id) const;
    bool inPlace(int row) const;

    QStringList m_ids;
};

} // namespace tw::stores
