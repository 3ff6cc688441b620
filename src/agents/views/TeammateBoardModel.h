#pragma once

#include "agents/catalog/AgentAssignee.h"
#include "agents/views/TeammateTaskListModel.h"
#include "model/stores/Stores.h"

#include <QAbstractListModel>
#include <QColor>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace tw::agents {

// A teammate's task board: Backlog, Pending, In Progress, Review and Completed, each with its
// dot colour, count and cards. Cancelled tasks are on no column.
class TeammateBoardModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the teammate page model")
public:
    enum Role {
        KeyRole = Qt::UserRole + 1, // the status text ("in_progress")
        LabelRole,
        DotColorRole,
        DotIsPrimaryRole, // drawn in the theme's primary colour instead
        CountRole,
        TasksRole, // TeammateTaskListModel
    };
    Q_ENUM(Role)

    explicit TeammateBoardModel(QObject *parent = nullptr);

    // Lays out the tasks of `stores` assigned to the teammate.
    void update(stores::Stores *stores, TeammateKind kind, const QString &id);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Column {
        model::TaskStatus status;
        QString label;
        QColor dot;
        bool primary;
        std::unique_ptr<TeammateTaskListModel> tasks;
    };
    std::vector<Column> m_columns;
};

} // namespace tw::agents
