#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tw::agents {

// The teammates page's lists as one list, so that a single view can scroll the whole page and
// make only the rows in view: each section is a heading row followed by the rows of its own list
// model, and a section can be hidden (the pending invites, for people who are not managers).
// Rows carry `kind` (the section's heading kind or row kind) and the roles of their list, joined
// by name: a role two lists share ("name", "initials") is one role here.
class TeammatesPageRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the teammates page model")
public:
    static constexpr int KindRole = Qt::UserRole + 1;

    explicit TeammatesPageRows(QObject *parent = nullptr);

    // Appends a section: a row of kind `headingKind`, then one row of kind `rowKind` per row of
    // `rows` (none without a list). Sections are added once, before the model is shown.
    void addSection(const QString &headingKind, const QString &rowKind, QAbstractItemModel *rows);
    // Shows or hides the section at `section` (its heading and its rows).
    void setSectionShown(int section, bool shown);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Section {
        QString headingKind;
        QString rowKind;
        QPointer<QAbstractItemModel> rows;
        QHash<int, int> roles; // this model's role → the list's role
        int count = 0; // the list's rows as last announced (the list's stores change first)
        bool shown = true;
    };

    int firstRow(int section) const; // the heading's row
    int sectionSize(int section) const;
    // The section and the list's row (-1 for the heading) of `row`.
    std::pair<int, int> locate(int row) const;
    int roleFor(const QByteArray &name);
    void follow(int section);
    void replaceRows(int section);

    QList<Section> m_sections;
    QHash<int, QByteArray> m_roleNames;
};

} // namespace tw::agents
