#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tw::flows {

// The steps of a template page in order, as its rows show them.
class StepListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Filled by TemplatePageModel")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    struct Row {
        QString stepId;
        int number = 0; // position + 1
        QString title;
        QString description;
        QString assigneeText; // "Writer · Outline", "Ana · ana@x.io", "Unassigned"
        QString reviewText; // "Review required · Ana", "" without review
        QString afterText; // "After steps 1, 3", "" without explicit dependencies
        bool first = false;
        bool last = false;
        bool operator==(const Row &) const = default;
    };
    enum Role {
        StepIdRole = Qt::UserRole + 1,
        NumberRole,
        TitleRole,
        DescriptionRole,
        AssigneeRole,
        ReviewRole,
        AfterRole,
        FirstRole,
        LastRole
    };
    using QAbstractListModel::QAbstractListModel;

    int count() const { return int(m_rows.size()); }
    const QList<Row> &rows() const { return m_rows; }
    void setRows(const QList<Row> &rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<Row> m_rows;
};

} // namespace tw::flows
