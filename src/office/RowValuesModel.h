#pragma once

#include <QAbstractListModel>
#include <QByteArrayList>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tw::office {

// The office's list models: rows of plain values under fixed role names, replaced as a whole or
// one value at a time. Only the values that differ are announced (one dataChanged per row with
// just those roles), so a scene that recomputes every frame repaints only what moved.
class RowValuesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the office's models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    // `roles` are the QML names, numbered from Qt::UserRole + 1 in this order.
    explicit RowValuesModel(const QByteArrayList &roles, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }

    // The value of role number `column` (0-based, in the order of `roles`) of `row`.
    QVariant value(int row, int column) const
    {
        if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows.at(row).size())
            return {};
        return m_rows.at(row).at(column);
    }
    // Replaces every row. Same number of rows: only changed values are announced; otherwise the
    // model resets.
    void setRows(const QList<QVariantList> &rows);
    // Sets one value; announced only when it differs.
    void setValue(int row, int column, const QVariant &value);

signals:
    void countChanged();

private:
    QByteArrayList m_roles;
    QList<QVariantList> m_rows;
};

} // namespace tw::office
