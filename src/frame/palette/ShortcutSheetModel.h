#pragma once

#include "frame/palette/ShortcutTable.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace tw::frame {

// The shortcut sheet's rows, filtered as the user types, with the platform's key names. One lives
// while the sheet is open, so each opening starts with an empty filter.
class ShortcutSheetModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(int count READ count NOTIFY filterChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY filterChanged)
    Q_PROPERTY(QString closeKey READ closeKey CONSTANT)

public:
    enum Role { GroupRole = Qt::UserRole + 1, LabelRole, KeysRole, FirstInGroupRole };
    Q_ENUM(Role)

    explicit ShortcutSheetModel(QObject *parent = nullptr);
    // Tests pick the labels of either platform.
    explicit ShortcutSheetModel(KeyLabels labels, QObject *parent = nullptr);

    QString filter() const { return m_filter; }
    void setFilter(const QString &filter);
    int count() const { return int(m_rows.size()); }
    QString emptyText() const;
    QString closeKey() const { return QStringLiteral("Esc"); }

    const QList<ShortcutRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void filterChanged();

private:
    QList<ShortcutRow> m_all;
    QList<ShortcutRow> m_rows;
    QString m_filter;
};

} // namespace tw::frame
