#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tw::docs {

// One row of the "/" menu or the "[" link picker.
struct Suggestion {
    QString id; // the command's id, or the linked document's path
    QString title;
    QString group; // the section heading the menu shows
    QString filePath; // for a link: the document's path; empty for a command

    bool operator==(const Suggestion &) const = default;
};

// The open suggestion menu's rows (roles id, title, group, filePath); a reset only when the rows
// really differ, so the list keeps its place while the user types.
class SuggestionListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The editor controller owns its suggestion rows")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, GroupRole, FilePathRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Suggestion> &rows() const { return m_rows; }
    void setRows(const QList<Suggestion> &rows);

signals:
    void countChanged();

private:
    QList<Suggestion> m_rows;
};

} // namespace tw::docs
