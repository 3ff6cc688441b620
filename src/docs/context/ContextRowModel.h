#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tw::docs {

// One row of the context picker: a file of a group, a search match or an added file.
struct ContextRow {
    QString path;
    QString label;
    QString detail; // its token label, or a match's category ("docs", "task result")
    bool checked = false;

    bool operator==(const ContextRow &) const = default;
};

// The rows of one of the picker's lists (roles path, label, detail, checked), set whole.
class ContextRowModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Rows of the context picker")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { PathRole = Qt::UserRole + 1, LabelRole, DetailRole, CheckedRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<ContextRow> &rows() const { return m_rows; }
    void setRows(const QList<ContextRow> &rows);

signals:
    void countChanged();

private:
    QList<ContextRow> m_rows;
};

} // namespace tw::docs
