/*
 * Presents a skill's input schema as rows, with the edited values stored beside it and looked up
 * by field name. A schema change resets the model. Changing only the values, or editing one field,
 * refreshes the Value role in place.
 */
#include "agents/views/InputFieldsModel.h"

namespace tw::agents {

void InputFieldsModel::setFields(const QList<model::SkillInput> &schema, const model::InputValues &values)
{
    // A different schema replaces the values in the same reset, so rows and values never mix two
    // schemas.
    if (schema != m_schema) {
        beginResetModel();
        m_schema = schema;
        m_values = values;
        endResetModel();
        emit countChanged();
        return;
    }
    // Equal values emit nothing.
    if (values == m_values)
        return;
    m_values = values;
    // An empty schema has no rows, so there is no valid range to report.
    if (!m_schema.isEmpty())
        emit dataChanged(index(0), index(int(m_schema.size()) - 1), { ValueRole });
}

bool InputFieldsModel::setValue(int row, const QString &value)
{
    // A negative row, a row past the schema, or an unchanged value returns false and emits
    // nothing.
    if (row < 0 || row >= m_schema.size() || m_values.value(m_schema.at(row).name) == value)
        return false;
    m_values.set(m_schema.at(row).name, value);
    emit dataChanged(index(row), index(row), { ValueRole });
    return true;
}

int InputFieldsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_schema.size());
}

QVariant InputFieldsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_schema.size())
        return {};
    const model::SkillInput &field = m_schema.at(index.row());
    switch (role) {
    case KeyRole:
        return field.name;
    case LabelRole:
        return field.label;
    case RequiredRole:
        return field.required;
    case MultiLineRole:
        return field.isMultiLine();
    case PlaceholderRole:
        // Example: with no placeholder and the label "Topic", the text is "Enter topic…".
        return field.placeholder && !field.placeholder->isEmpty()
            ? *field.placeholder
            : QStringLiteral("Enter %1…").arg(field.label.toLower());
    case ValueRole:
        return m_values.value(field.name);
    default:
        return {};
    }
}

QHash<int, QByteArray> InputFieldsModel::roleNames() const
{
    return { { KeyRole, "key" }, { LabelRole, "label" }, { RequiredRole, "required" },
        { MultiLineRole, "multiLine" }, { PlaceholderRole, "placeholder" }, { ValueRole, "value" } };
}

} // namespace tw::agents
