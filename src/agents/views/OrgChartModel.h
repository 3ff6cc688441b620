#pragma once

#include "agents/catalog/OrgChart.h"
#include "model/records/Agent.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace tw::agents {

// The org chart as the cells of a grid, row by row: the corner and one header per department,
// then per seniority level its label and one cell per department (an agent or empty). A view
// lays them out `columns` wide. Colours come with the cells, for the theme `dark` says.
class OrgChartModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the teammates page model")
    Q_PROPERTY(int columns READ columns CONSTANT)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // "corner", "header", "level", "agent", "empty"
        TextRole, // header: department; level: label; agent: name
        InitialRole,
        RoleWordRole, // the last word of the agent's role
        FirstSkillRole, // "" without skills
        SlugRole,
        CellTintRole,
        DotRole,
        HeaderTintRole,
        HeaderTextRole,
        HeaderBorderRole,
    };
    Q_ENUM(Role)

    explicit OrgChartModel(QObject *parent = nullptr);

    int columns() const { return int(orgDepartments().size()) + 1; }
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    void setCatalog(const QList<model::CatalogAgent> &catalog);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void darkChanged();

private:
    QList<model::CatalogAgent> m_catalog;
    OrgChart m_chart;
    bool m_dark = false;
};

} // namespace tw::agents
