#pragma once

#include "model/stores/Stores.h"
#include "work/flows/ChipListModel.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tw::projects {

// The area page (`area`): the area's header (colour, name, description, the counts of its tasks
// and projects, a chip per project) and the board's inline "Add task". Its tasks are the
// non-personal tasks filed under it.
class AreaPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY inputsChanged)
    Q_PROPERTY(QString areaId READ areaId WRITE setAreaId NOTIFY inputsChanged)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QString color READ color NOTIFY changed) // its palette colour, "#rrggbb"
    // The colour as a 10% fill and a 30% border, as everything filed under an area is drawn.
    Q_PROPERTY(QColor fillColor READ fillColor NOTIFY changed)
    Q_PROPERTY(QColor edgeColor READ edgeColor NOTIFY changed)
    Q_PROPERTY(QString taskCountText READ taskCountText NOTIFY changed) // "{n} task{s}"
    Q_PROPERTY(QString activeText READ activeText NOTIFY changed) // "{k} active", "" for none
    Q_PROPERTY(QString projectCountText READ projectCountText NOTIFY changed) // "" without projects
    // key: project id, label: its name; the projects that list the area, in store order.
    Q_PROPERTY(tw::flows::ChipListModel *projects READ projects CONSTANT)
public:
    explicit AreaPageModel(QObject *parent = nullptr);

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    QString areaId() const { return m_areaId; }
    void setAreaId(const QString &areaId);

    bool found() const { return area() != nullptr; }
    QString name() const;
    QString description() const;
    QString color() const;
    QColor fillColor() const;
    QColor edgeColor() const;
    QString taskCountText() const;
    QString activeText() const;
    QString projectCountText() const;
    flows::ChipListModel *projects() { return &m_projects; }

    // The board's inline "Add task" in the column of `status`; returns the new task's id, or "".
    Q_INVOKABLE QString addTask(const QString &status, const QString &title);

signals:
    void inputsChanged();
    void changed();

private:
    const model::Area *area() const;
    void refresh();

    QPointer<stores::Stores> m_stores;
    QString m_areaId;
    flows::ChipListModel m_projects;
    int m_taskCount = 0;
    int m_activeCount = 0;
};

} // namespace tw::projects
