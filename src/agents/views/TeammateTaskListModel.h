#pragma once

#include "agents/catalog/AgentAssignee.h"
#include "model/records/Task.h"
#include "model/stores/Stores.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tw::agents {

// One column of a teammate's task board: the tasks of one status group assigned to the
// teammate, as cards (title, description, where the task lives, its reviewer).
class TeammateTaskListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the teammate page model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        TaskIdRole = Qt::UserRole + 1,
        TitleRole,
        DescriptionRole,
        PlaceRole, // "{project} / {run}", the run id when the run is unknown
        ReviewRole, // "Review: {name}" or ""
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    void setTasks(stores::Stores *stores, const QStringList &taskIds);
    int count() const { return int(m_taskIds.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QPointer<stores::Stores> m_stores;
    QStringList m_taskIds;
};

} // namespace tw::agents
