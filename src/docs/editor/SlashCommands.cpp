/*
 * Holds the fixed "/" menu and filters it by what the user typed after the slash. The ten commands
 * are built once, on the first call, and returned by reference. The filter keeps menu order and
 * returns every command for an empty query.
 */
#include "docs/editor/SlashCommands.h"

namespace tw::docs {

const QList<SlashCommand> &slashCommands()
{
    static const QList<SlashCommand> commands {
        { QStringLiteral("heading1"), QStringLiteral("Heading 1"), QStringLiteral("Headings"),
            QStringLiteral("h1 title") },
        { QStringLiteral("heading2"), QStringLiteral("Heading 2"), QStringLiteral("Headings"),
            QStringLiteral("h2 subtitle") },
        { QStringLiteral("heading3"), QStringLiteral("Heading 3"), QStringLiteral("Headings"),
            QStringLiteral("h3") },
        { QStringLiteral("bullet"), QStringLiteral("Bullet List"), QStringLiteral("Lists"),
            QStringLiteral("ul unordered") },
        { QStringLiteral("numbered"), QStringLiteral("Numbered List"), QStringLiteral("Lists"),
            QStringLiteral("ol ordered") },
        { QStringLiteral("check"), QStringLiteral("Check List"), QStringLiteral("Lists"),
            QStringLiteral("todo task checkbox") },
        { QStringLiteral("paragraph"), QStringLiteral("Paragraph"), QStringLiteral("Basic blocks"),
            QStringLiteral("text p") },
        { QStringLiteral("quote"), QStringLiteral("Quote"), QStringLiteral("Basic blocks"),
            QStringLiteral("blockquote citation") },
        { QStringLiteral("code"), QStringLiteral("Code Block"), QStringLiteral("Basic blocks"),
            QStringLiteral("pre snippet") },
        { QStringLiteral("divider"), QStringLiteral("Divider"), QStringLiteral("Basic blocks"),
            QStringLiteral("hr rule line") },
    };
    return commands;
}

QList<SlashCommand> filterSlashCommands(const QString &query)
{
    // Trimming and lowercasing make " List" match like "list". The title is lowercased for the
    // comparison, but keywords and ids are compared as stored, all lowercase in the table. "list"
    // matches the three list titles, and "line" matches Divider through its keywords.
    const QString q = query.trimmed().toLower();
    QList<SlashCommand> out;
    for (const SlashCommand &c : slashCommands()) {
        if (q.isEmpty() || c.title.toLower().contains(q) || c.keywords.contains(q) || c.id.contains(q))
            out.append(c);
    }
    return out;
}

} // namespace tw::docs
