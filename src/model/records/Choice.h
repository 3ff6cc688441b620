#pragma once

#include <QList>
#include <QString>

namespace tw::model {

// One allowed value of a small vocabulary (a status, a priority) with the label people see.
struct Choice {
    QString value;
    QString label;

    bool operator==(const Choice &) const = default;
};

// The entry whose value is `value`, or nullptr when the vocabulary has no such value.
const Choice *findChoice(const QList<Choice> &choices, const QString &value);

// The label of `value`, or `value` itself when the vocabulary does not know it.
QString choiceLabel(const QList<Choice> &choices, const QString &value);

} // namespace tw::model
