#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tw::docs {

// One row of the short lists the document views show: an outline heading, a backlink, a project
// to link, a participant editing now.
struct DocEntry {
    QString key; // block id, file path, project id, client id
    QString label; // heading text, title, project name, participant name
    QString detail; // a participant's initial; "" elsewhere
    QString color; // a participant's colour; "" elsewhere
    int level = 0; // heading level; 0 elsewhere
    bool current = false; // the outline's current heading, the linked project

    bool operator==(const DocEntry &) const = default;
};

// Such a list (roles key, label, detail, color, level, current), set whole by the view model that
// owns it; only rows that differ are announced.
class DocEntryModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Rows of a view model")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { KeyRole = Qt::UserRole + 1, LabelRole, DetailRole, ColorRole, LevelRole, CurrentRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<DocEntry> &entries() const { return m_entries; }
    void setEntries(const QList<DocEntry> &entries);

signals:
    void countChanged();

private:
    QList<DocEntry> m_entries;
};

} // namespace tw::docs
