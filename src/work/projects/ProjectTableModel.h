#pragma once

#include "work/projects/ProjectOrder.h"
#include "work/projects/ProjectSourceModel.h"

#include <QCollator>

namespace tw::projects {

// The rows of the projects list, sorted by the column last clicked ("name", "status", "flows" or
// "due"), with every text and colour a row shows.
class ProjectTableModel : public tw::projects::ProjectSourceModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sortColumn READ sortColumn NOTIFY sortChanged)
    Q_PROPERTY(bool descending READ descending NOTIFY sortChanged)
public:
    enum Role {
        ProjectIdRole = Qt::UserRole + 1,
        NameRole,
        SubtitleRole, // the description, or "{n} flow(s)"
        FlowsLabelRole, // the narrow layout's "{n} flow(s)" or "No flows yet"
        AreaColorRole,
        AreaChipsRole, // up to two known areas: { name, color }
        MoreAreasRole, // how many areas the "+n" chip stands for; 0 for none
        StatusLabelRole,
        StatusColorRole,
        StatusDotColorRole,
        FlowsRole,
        DueLabelRole,
        DueColorRole,
        DueBoldRole,
    };

    explicit ProjectTableModel(QObject *parent = nullptr);

    QString sortColumn() const;
    bool descending() const { return m_sort.descending; }
    ProjectSort sort() const { return m_sort; }
    // A click on a column header; unknown names do nothing.
    Q_INVOKABLE void sortBy(const QString &column);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sortChanged();

protected:
    void arrange(QList<ProjectFacts> &rows) const override;

private:
    QCollator m_collator;
    ProjectSort m_sort;
};

} // namespace tw::projects
