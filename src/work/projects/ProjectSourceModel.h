#pragma once

#include "model/stores/Stores.h"
#include "work/projects/ProjectFacts.h"

#include <QAbstractListModel>
#include <QColor>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tw::projects {

// The shared part of the project list and the timeline: the projects of one scope with their
// counts, gathered again (once per turn of the event loop, however many changes arrive) whenever
// a project, run, task or area changes. The theme colours the rows are drawn with come in as
// properties, so the colour of every part of a row is decided here, not in the view.
class ProjectSourceModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY inputsChanged)
    Q_PROPERTY(bool personal READ personal WRITE setPersonal NOTIFY inputsChanged)
    Q_PROPERTY(QColor accentColor MEMBER m_accent WRITE setAccentColor NOTIFY inputsChanged)
    Q_PROPERTY(QColor mutedColor MEMBER m_muted WRITE setMutedColor NOTIFY inputsChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    bool personal() const { return m_personal; }
    void setPersonal(bool personal);
    void setAccentColor(const QColor &color);
    void setMutedColor(const QColor &color);

    int count() const { return int(m_rows.size()); }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : count(); }
    Q_INVOKABLE QString projectIdAt(int row) const;

    // Gathers the rows now rather than on the next turn (tests and benchmarks).
    void refresh();

signals:
    void inputsChanged();
    void countChanged();

protected:
    const QList<ProjectFacts> &rows() const { return m_rows; }
    QList<ProjectFacts> &mutableRows() { return m_rows; }
    // Puts the freshly gathered rows in the view's order.
    virtual void arrange(QList<ProjectFacts> &rows) const = 0;
    // Recomputes whatever depends on the whole set of rows (the timeline's range).
    virtual void rowsGathered() { }

    // The colour of the project's first known area, the muted colour without one.
    QColor areaColor(const model::Project &project) const;
    QString areaColorKey(const model::Project &project) const;
    // The status label's colour and the status dot's, as the list and timeline draw them.
    QColor statusColor(model::ProjectStatus status) const;
    QColor statusDotColor(model::ProjectStatus status) const;
    QColor accent() const { return m_accent; }
    QColor muted() const { return m_muted; }

private:
    void scheduleRefresh();

    QPointer<stores::Stores> m_stores;
    bool m_personal = false;
    QColor m_accent { 0x10, 0xb9, 0x81 };
    QColor m_muted { 0x6b, 0x72, 0x80 };
    QList<ProjectFacts> m_rows;
    bool m_refreshQueued = false;
};

// Paused projects are drawn in the review amber on every surface.
inline const QColor pausedColor { 0xE9, 0xA2, 0x3B };

} // namespace tw::projects
