#pragma once

#include <QList>
#include <QString>

namespace tw::docs {

// One entry of the "/" menu: what it turns the block into.
struct SlashCommand {
    QString id; // "heading1", "bullet", "divider", …
    QString title;
    QString group;
    QString keywords; // extra words that find it, space separated
};

const QList<SlashCommand> &slashCommands();
// The commands whose title or keywords contain the query (case-insensitive), in menu order.
QList<SlashCommand> filterSlashCommands(const QString &query);

} // namespace tw::docs
