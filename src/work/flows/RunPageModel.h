#pragma once

#include "model/stores/Stores.h"
#include "work/flows/ChipListModel.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tw::flows {

// A heading of a task's output as the doc view's outline lists it.
struct OutlineHeading {
    QString text;
    int level = 1;
    bool operator==(const OutlineHeading &) const = default;
};
// The level 1–3 headings of markdown, outside code fences, in order.
QList<OutlineHeading> outputHeadings(const QString &markdown);

// The flow run page: its area chips, the board's status columns, the tasks whose outputs the doc
// view shows, and the doc view's outline built from the headings of those outputs (as written
// on every change, so the outline follows the typing).
class RunPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY inputsChanged)
    Q_PROPERTY(QString runId READ runId WRITE setRunId NOTIFY inputsChanged)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(tw::flows::ChipListModel *areas READ areas CONSTANT)
    Q_PROPERTY(bool areaSet READ areaSet NOTIFY changed)
    // key: status text, label: its column head. Cancelled tasks have no column.
    Q_PROPERTY(tw::flows::ChipListModel *columns READ columns CONSTANT)
    Q_PROPERTY(int taskCount READ taskCount NOTIFY changed) // top-level tasks
    // key: task id, label: title, detail: its output; the top-level tasks in review or
    // completed, by order.
    Q_PROPERTY(tw::flows::ChipListModel *outputs READ outputs CONSTANT)
    // key: "{task id}:{n}" for its n-th heading, "task:{id}" for a task's title; label: text;
    // detail: task id; note: indent steps ("0", "1", "2").
    Q_PROPERTY(tw::flows::ChipListModel *outline READ outline CONSTANT)
public:
    explicit RunPageModel(QObject *parent = nullptr);

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    QString runId() const { return m_runId; }
    void setRunId(const QString &runId);

    bool found() const;
    QString name() const;
    ChipListModel *areas() { return &m_areas; }
    bool areaSet() const;
    ChipListModel *columns() { return &m_columns; }
    int taskCount() const { return m_taskCount; }
    ChipListModel *outputs() { return &m_outputs; }
    ChipListModel *outline() { return &m_outline; }

    // Sets the run's area, or clears it when it is the run's area; clearArea() clears it.
    Q_INVOKABLE void toggleArea(const QString &areaId);
    Q_INVOKABLE void clearArea();
    // Writes a task's output (markdown) through the status engine's update.
    Q_INVOKABLE void setOutput(const QString &taskId, const QString &markdown);
    // The outline entry to highlight: the last whose top is at most `threshold` below the view's
    // top, else the first; -1 for an empty outline.
    Q_INVOKABLE static int activeEntry(const QVariantList &tops, double threshold);

signals:
    void inputsChanged();
    void changed();

private:
    const model::FlowRun *run() const;
    void refresh();
    void refreshOutline();

    QPointer<stores::Stores> m_stores;
    QString m_runId;
    int m_taskCount = 0;
    ChipListModel m_areas;
    ChipListModel m_columns;
    ChipListModel m_outputs;
    ChipListModel m_outline;
};

} // namespace tw::flows
