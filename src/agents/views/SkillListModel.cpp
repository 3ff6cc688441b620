/*
 * Keeps the skills behind the view. A new list replaces the old one with a model reset and a
 * countChanged, and each row is read straight from its stored skill record.
 */
#include "agents/views/SkillListModel.h"

namespace tw::agents {

void SkillListModel::setSkills(const QList<model::Skill> &skills)
{
    // An equal list is ignored, so setting the same skills again does not reset the view.
    if (m_skills == skills)
        return;
    beginResetModel();
    m_skills = skills;
    endResetModel();
    emit countChanged();
}

int SkillListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_skills.size());
}

QVariant SkillListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_skills.size())
        return {};
    const model::Skill &skill = m_skills.at(index.row());
    switch (role) {
    case SkillIdRole:
        return skill.id;
    case NameRole:
        return skill.name;
    case DescriptionRole:
        return skill.description;
    default:
        return {};
    }
}

QHash<int, QByteArray> SkillListModel::roleNames() const
{
    return { { SkillIdRole, "skillId" }, { NameRole, "name" }, { DescriptionRole, "description" } };
}

} // namespace tw::agents
