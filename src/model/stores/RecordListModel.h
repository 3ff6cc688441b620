#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <type_traits>

namespace tw::stores {

// The shared machinery of the stores' list models: the rows are record ids, filtered and
// sorted by the subclass, and kept up to date from a store's typed signals with the smallest
// change — one row's dataChanged, insert or removal — so views keep their delegates. Only a
// change of the model's own inputs or a wholesale replacement of the store's list resets it.
// Made in QML, a model builds its rows once, when all its inputs are set, not once per input.
class RecordListModel : public QAbstractListModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    int count() const { return int(m_ids.size()); }
    const QStringList &ids() const { return m_ids; }
    Q_INVOKABLE QString idAt(int row) const { return m_ids.value(row); }

    void classBegin() override { m_settingUp = true; }
    void componentComplete() override;

signals:
    void countChanged();
    // A subclass's inputs (its store or a filter) changed; the rows are already rebuilt.
    void inputsChanged();

protected:
    // Every id of the store, in store order.
    virtual QStringList allIds() const = 0;
    // Whether the record belongs in the list (the record exists).
    virtual bool accepts(const QString &id) const = 0;
    // The ids of allIds() that accepts(), in store order. A model over a large store may answer
    // this from the records themselves, without looking each id up.
    virtual QStringList acceptedIds() const;
    // The sort: true when `a` goes before `b`. Equal records keep store order, which is all a
    // model that does not override this shows.
    virtual bool lessThan(const QString &, const QString &) const { return false; }

    // Follows `store` in place of `followed`: its added/changed/removed/reset signals keep the
    // rows current. Rebuilds and returns true when the store is a different one.
    template <typename Store, typename Added, typename Changed, typename Removed, typename Reset>
    bool followStore(
        QPointer<Store> &followed, Store *store, Added added, Changed changed, Removed removed, Reset reset)
    {
        if (followed == store)
            return false;
        if (followed)
            followed->disconnect(this);
        followed = store;
        if (store) {
            connect(store, added, this, &RecordListModel::recordChanged);
            connect(store, changed, this, &RecordListModel::recordChanged);
            if constexpr (!std::is_null_pointer_v<Removed>) // a store may never remove one record alone
                connect(store, removed, this, &RecordListModel::recordRemoved);
            connect(store, reset, this, &RecordListModel::rebuild);
        }
        rebuild();
        return true;
    }

    // Sets one of the subclass's filter inputs; rebuilds and returns true when it changed.
    template <typename T> bool changeInput(T &field, const T &value)
    {
        if (field == value)
            return false;
        field = value;
        rebuild();
        return true;
    }

    // The ids of `records`, in their order: what allIds() gives for a store's list.
    template <typename Records> static QStringList idsOf(const Records &records)
    {
        QStringList ids;
        ids.reserve(records.size());
        for (const auto &record : records)
            ids.append(record.id);
        return ids;
    }

    // The store's signals reach these (through followStore).
    void recordChanged(const QString &id);
    void recordRemoved(const QString &id);
    void rebuild();

private:
    int insertPosition(const QString &id) const;
    bool inPlace(int row) const;

    QStringList m_ids;
    bool m_settingUp = false; // inputs are being set from QML: the rows are built once they all are
};

} // namespace tw::stores
