#pragma once

#include "model/stores/RecordListModel.h"
#include "model/stores/TaskStore.h"
#include "office/OverviewBoardModel.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tw::office {

// One column of one lane of the overview board: the lane's tasks in `status`, in store order.
// Rows are task ids (role "id"), kept current from the task store and the board's lanes.
class LaneTaskModel : public stores::RecordListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::office::OverviewBoardModel *board READ board WRITE setBoard NOTIFY inputsChanged)
    Q_PROPERTY(QString laneId READ laneId WRITE setLaneId NOTIFY inputsChanged)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY inputsChanged)
    // The base class's count, named here so the views' type checks see it.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using RecordListModel::RecordListModel;

    OverviewBoardModel *board() const { return m_board; }
    void setBoard(OverviewBoardModel *board);
    QString laneId() const { return m_laneId; }
    void setLaneId(const QString &laneId);
    QString status() const { return m_status; }
    void setStatus(const QString &status);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QStringList allIds() const override;
    bool accepts(const QString &id) const override;

private:
    stores::TaskStore *taskStore() const;

    QPointer<OverviewBoardModel> m_board;
    QPointer<stores::TaskStore> m_followed;
    QString m_laneId;
    QString m_status;
};

} // namespace tw::office
