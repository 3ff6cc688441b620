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
// owns it. Only what differs is announced: rows changed in place, rows added or removed at the
// end, never a reset, so a view keeps the delegates of rows that stay. A list that grows by many
// rows can be shown a step at a time (`setGrowthStep`), one step per turn of the event loop, so a
// view that makes a delegate per row never makes them all in one go.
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

    // The rows shown now (while growing in steps, the first of those set).
    const QList<DocEntry> &entries() const { return m_entries; }
    void setEntries(const QList<DocEntry> &entries);
    // At most `rows` rows are added per turn of the event loop; 0 (the default) adds all at once.
    void setGrowthStep(int rows) { m_growthStep = rows; }
    // Whether rows set are still waiting to be shown.
    bool isGrowing() const { return m_shownUpTo < m_target.size(); }

signals:
    void countChanged();

private:
    void growStep();

    QList<DocEntry> m_entries; // shown
    QList<DocEntry> m_target; // set; its rows from m_shownUpTo on are still to be shown
    qsizetype m_shownUpTo = 0;
    int m_growthStep = 0;
    bool m_stepQueued = false;
};

} // namespace tw::docs
