/*
 * Declares the timeline's two list models. The month model holds header cells that only the
 * timeline sets. The project model keeps the computed range and "Today" line as state shared by
 * its properties and every row's data. The fixed measures are passed through from the timeline
 * constants as static constant properties, so views lay out with the same pixels as the geometry
 * code.
 */
#pragma once

#include "work/projects/ProjectSourceModel.h"
#include "work/projects/TimelineGeometry.h"

namespace tw::projects {

// The month cells of the timeline's header.
class TimelineMonthModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the timeline")
public:
    enum Role { XRole = Qt::UserRole + 1, WidthRole, LabelRole, CurrentRole };
    using QAbstractListModel::QAbstractListModel;

    // Replaces every cell in one reset; an equal list does nothing.
    void setMonths(const QList<TimelineMonth> &months);
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_months.size());
    }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<TimelineMonth> m_months;
};

// The rows of the projects timeline, by start date, each with its bar's geometry, colours and
// texts, plus the drawing's width, month header and "Today" line. All measures are pixels.
class ProjectTimelineModel : public tw::projects::ProjectSourceModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int contentWidth READ contentWidth NOTIFY geometryChanged)
    Q_PROPERTY(int todayX READ todayX NOTIFY geometryChanged)
    Q_PROPERTY(int initialScrollX READ initialScrollX NOTIFY geometryChanged)
    Q_PROPERTY(tw::projects::TimelineMonthModel *months READ months CONSTANT)
    Q_PROPERTY(int rowHeight READ rowHeight CONSTANT)
    Q_PROPERTY(int headerHeight READ headerHeight CONSTANT)
    Q_PROPERTY(int nameColumnWidth READ nameColumnWidth CONSTANT)
    Q_PROPERTY(int barHeight READ barHeight CONSTANT)
public:
    enum Role {
        ProjectIdRole = Qt::UserRole + 1,
        NameRole,
        StatusLabelRole,
        StatusColorRole,
        AreaColorRole,
        HasBarRole,
        BarXRole,
        BarWidthRole,
        BarYRole,
        BarColorRole,
        BarFillColorRole, // the bar's body: the colour at 15%, 10% when overdue
        BarDoneColorRole, // the completed share: the colour at 55%
        DoneWidthRole,
        BarLabelRole,
        ToolTipRole,
        ClippedStartRole,
        ClippedEndRole,
    };

    explicit ProjectTimelineModel(QObject *parent = nullptr);

    // At least the minimum width even when the range covers only a few days.
    int contentWidth() const { return m_range.width(); }
    int todayX() const { return m_todayX; }
    // Derived from todayX, so it changes whenever the "Today" line moves.
    int initialScrollX() const { return projects::initialScrollX(m_todayX); }
    // The header model lives inside this object, so the pointer stays valid for the timeline's
    // lifetime and the property can be constant.
    TimelineMonthModel *months() { return &m_months; }
    TimelineRange range() const { return m_range; }
    static int rowHeight() { return timeline::rowHeight; }
    static int headerHeight() { return timeline::headerHeight; }
    static int nameColumnWidth() { return timeline::nameColumnWidth; }
    static int barHeight() { return timeline::barHeight; }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void geometryChanged();

protected:
    void arrange(QList<ProjectFacts> &rows) const override;
    void rowsGathered() override;

private:
    // The stores' clock when stores are set, otherwise the wall clock.
    QDateTime now() const;

    // Holds no real dates until rowsGathered first runs; the constructor runs it so views never
    // see that state.
    TimelineRange m_range;
    int m_todayX = 0;
    // Refilled by rowsGathered after each gather.
    TimelineMonthModel m_months;
};

} // namespace tw::projects
