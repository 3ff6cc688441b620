#pragma once

#include "model/stores/Stores.h"
#include "office/BoardLanes.h"
#include "office/RowValuesModel.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

namespace tw::office {

// The overview page's state and what its board shows: the view ("board" or "office"), the
// grouping ("project" or "area"), the lanes with their counts and collapse state (kept by lane
// id, so it survives switching the grouping back and forth), and the top bar's counts. Built
// afresh when the page opens; follows the stores.
class OverviewBoardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY inputsChanged)
    Q_PROPERTY(QString view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(QString grouping READ grouping WRITE setGrouping NOTIFY lanesChanged)
    Q_PROPERTY(tw::office::RowValuesModel *lanes READ lanes CONSTANT)
    Q_PROPERTY(QString noLanesText READ noLanesText NOTIFY lanesChanged) // "" while there are lanes
    Q_PROPERTY(QString collapseAllText READ collapseAllText NOTIFY lanesChanged)
    Q_PROPERTY(int activeCount READ activeCount NOTIFY countsChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY countsChanged)
    // The board's columns: statuses and labels in order.
    Q_PROPERTY(QStringList statuses READ statuses CONSTANT)
    Q_PROPERTY(QStringList statusLabels READ statusLabels CONSTANT)
public:
    // Roles of `lanes`, in order. `statusCounts` holds one count per board status.
    enum LaneColumn { LaneId, Label, Collapsed, LaneActiveText, CountText, StatusCounts, TaskCount };

    explicit OverviewBoardModel(QObject *parent = nullptr);

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    QString view() const { return m_view; }
    void setView(const QString &view);
    QString grouping() const;
    void setGrouping(const QString &grouping);
    RowValuesModel *lanes() { return &m_lanes; }
    QString noLanesText() const;
    QString collapseAllText() const;
    int activeCount() const { return m_active; }
    QString totalText() const { return QStringLiteral("%1 total").arg(m_total); }
    QStringList statuses() const;
    QStringList statusLabels() const;

    // Whether the task shows in lane `laneId` (in any column).
    bool laneHasTask(const QString &laneId, const QString &taskId) const;
    const QList<Lane> &currentLanes() const { return m_current; }

    Q_INVOKABLE void toggleLane(const QString &laneId);
    // "Collapse all" collapses every lane; "Expand all" opens them all.
    Q_INVOKABLE void toggleAll();
    // Reads the stores now (otherwise once per burst of changes).
    Q_INVOKABLE void refresh();

signals:
    void inputsChanged();
    void viewChanged();
    void lanesChanged();
    void countsChanged();

private:
    void scheduleRefresh();
    void publish();

    QPointer<stores::Stores> m_stores;
    QString m_view = QStringLiteral("board");
    Grouping m_grouping = Grouping::Project;
    QSet<QString> m_collapsed;
    QList<Lane> m_current;
    QHash<QString, QSet<QString>> m_laneTasks;
    int m_active = 0;
    int m_total = 0;
    bool m_refreshQueued = false;
    RowValuesModel m_lanes;
};

} // namespace tw::office
