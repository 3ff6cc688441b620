#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tw::tasks {

// One row of a list to choose from: a person, an agent, a skill, a status, a run, an area.
struct ChoiceRow {
    QString kind; // "agent", "person", "skill", "status", "run", "area", …
    QString id;
    QString name;
    QString subtitle; // role, e-mail, description; "" for none
    QString initials; // people only; agents show the agent mark
    QString tone; // what colours the row's dot: an agent's status, a task status, an area colour
    bool selected = false;

    bool operator==(const ChoiceRow &) const = default;
};

// The rows of one such list (roles kind, id, name, subtitle, initials, tone, selected), set
// whole by the view model that owns it; only rows that differ are announced.
class ChoiceRowModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Rows of a view model")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        IdRole,
        NameRole,
        SubtitleRole,
        InitialsRole,
        ToneRole,
        SelectedRole
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<ChoiceRow> &rows() const { return m_rows; }
    void setRows(const QList<ChoiceRow> &rows);

signals:
    void countChanged();

private:
    QList<ChoiceRow> m_rows;
};

} // namespace tw::tasks
