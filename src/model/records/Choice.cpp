/*
 * Linear lookups in a small vocabulary list; the first entry with a matching value wins.
 */
#include "model/records/Choice.h"

namespace tw::model {

const Choice *findChoice(const QList<Choice> &choices, const QString &value)
{
    for (const Choice &c : choices) {
        if (c.value == value)
            return &c;
    }
    return nullptr;
}

QString choiceLabel(const QList<Choice> &choices, const QString &value)
{
    const Choice *c = findChoice(choices, value);
    // An unknown value such as "blocked" shows as itself.
    return c ? c->label : value;
}

} // namespace tw::model
