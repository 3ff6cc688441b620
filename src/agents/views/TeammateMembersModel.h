#pragma once

#include "agents/views/AgentServices.h"
#include "model/stores/Stores.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tw::agents {

// The "Team Members" list of the teammates page: one row per user of the active workspace, the
// signed-in one named from the identity service with "(you)", with the areas that list them and
// the count of their tasks.
class TeammateMembersModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the teammates page model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        UserIdRole = Qt::UserRole + 1,
        NameRole,
        InitialsRole,
        EmailRole,
        AreaNamesRole, // the active workspace's areas whose members include the user
        AreaColorsRole, // their colours, in the same order
        TaskCountRole,
    };
    Q_ENUM(Role)

    explicit TeammateMembersModel(QObject *parent = nullptr);

    void setInputs(stores::Stores *stores, AgentServices *services);
    int count() const { return rowCount(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    void reset();
    void refreshAll();

    QPointer<stores::Stores> m_stores;
    QPointer<AgentServices> m_services;
};

} // namespace tw::agents
