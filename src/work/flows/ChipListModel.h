#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tw::flows {

// A row of choice chips (areas, templates): each entry has a key, a label, a detail line, a
// colour (an area's dot, "" for none) and whether it is the chosen one. The owning view model
// fills it; QML only draws and reports clicks by key.
class ChipListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Filled by the flow view models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The label of the chosen entry, "" when none is (what a select shows on its button).
    Q_PROPERTY(QString chosenLabel READ chosenLabel NOTIFY chosenChanged)
public:
    struct Entry {
        QString key;
        QString label;
        QString detail;
        QString color;
        QString note; // a second detail (a template's default area)
        bool chosen = false;
        bool operator==(const Entry &) const = default;
    };
    enum Role { KeyRole = Qt::UserRole + 1, LabelRole, DetailRole, ColorRole, NoteRole, ChosenRole };

    using QAbstractListModel::QAbstractListModel;

    int count() const { return int(m_entries.size()); }
    const QList<Entry> &entries() const { return m_entries; }
    QString chosenLabel() const;
    // Replaces the rows: removed, inserted and changed rows are announced as such.
    void setEntries(const QList<Entry> &entries);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void chosenChanged();

private:
    QList<Entry> m_entries;
};

} // namespace tw::flows
