#pragma once

#include "model/records/Agent.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace tw::agents {

// An agent's skills with their names and descriptions (the teammate page's cards, the agent
// panel's choice of skill).
class SkillListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by a page model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { SkillIdRole = Qt::UserRole + 1, NameRole, DescriptionRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    void setSkills(const QList<model::Skill> &skills);
    const QList<model::Skill> &skills() const { return m_skills; }
    int count() const { return int(m_skills.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<model::Skill> m_skills;
};

} // namespace tw::agents
