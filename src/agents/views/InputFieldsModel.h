#pragma once

#include "model/records/Agent.h"
#include "model/records/InputValues.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace tw::agents {

// The input fields of a skill, in schema order, with the values being edited.
class InputFieldsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the agent panel model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        LabelRole,
        RequiredRole,
        MultiLineRole,
        PlaceholderRole,
        ValueRole
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    // A new schema (rows rebuilt) or new values for the same one (values refreshed in place).
    void setFields(const QList<model::SkillInput> &schema, const model::InputValues &values);
    const QList<model::SkillInput> &schema() const { return m_schema; }
    const model::InputValues &values() const { return m_values; }
    // The value of row `row` as typed; false when the row does not exist or nothing changed.
    bool setValue(int row, const QString &value);
    int count() const { return int(m_schema.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<model::SkillInput> m_schema;
    model::InputValues m_values;
};

} // namespace tw::agents
