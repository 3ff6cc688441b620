#pragma once

#include "model/stores/RecordChanges.h"
#include "model/stores/Stores.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tw::agents {

// The "Teammates" list of the teammates page: one row per agent of the workspace, with its
// first skills, status badge and the count of its tasks. Follows the agent and task stores.
class TeammateAgentsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the teammates page model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        SlugRole = Qt::UserRole + 1,
        NameRole,
        JobRole, // the agent's role (job title)
        InitialsRole,
        SkillChipsRole, // the first three skill names
        MoreSkillsRole, // "+{n}" for the others, "" when none
        StatusLabelRole,
        BadgeFillRole,
        BadgeTextRole,
        BadgeBorderRole,
        TaskCountRole,
    };
    Q_ENUM(Role)

    explicit TeammateAgentsModel(QObject *parent = nullptr);

    void setStores(stores::Stores *stores);
    void setDark(bool dark);
    int count() const { return rowCount(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    void reset();
    void refreshRow(const QString &agentId);
    void onTaskChanged(const QString &taskId, stores::TaskFields fields);

    QPointer<stores::Stores> m_stores;
    bool m_dark = false;
};

} // namespace tw::agents
