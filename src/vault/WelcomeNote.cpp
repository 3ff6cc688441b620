/*
 * Builds the markdown text of the welcome note. It starts with a front-matter block between "---"
 * lines: a fixed id, type, title and tags, with the given time as both createdAt and updatedAt. A
 * short guide to the vault's folders and first steps follows.
 */
#include "WelcomeNote.h"

#include <QStringList>

namespace tw::vault {

QString welcomeNoteText(const QString &nowIso)
{
    // The empty QString entries become blank lines once joined, separating the front matter,
    // headings, list and paragraphs.
    const QStringList lines = {
        QStringLiteral("---"),
        QStringLiteral("id: welcome"),
        QStringLiteral("type: note"),
        QStringLiteral("title: Welcome to Tarnwick"),
        QStringLiteral("tags: [welcome]"),
        QStringLiteral("createdAt: ") + nowIso,
        QStringLiteral("updatedAt: ") + nowIso,
        QStringLiteral("---"),
        QString(),
        QStringLiteral("Your vault is set up and ready to use."),
        QString(),
        QStringLiteral("## What is the vault?"),
        QString(),
        QStringLiteral("The vault is a folder on your computer where Tarnwick stores everything:"),
        QStringLiteral("- **Business Context** — files your agents use to understand your business"),
        QStringLiteral("- **Docs** — your working docs and notes"),
        QStringLiteral("- **Tasks** — completed and failed agent task results"),
        QStringLiteral("- **Templates** — reusable task templates"),
        QString(),
        QStringLiteral("## Getting started"),
        QString(),
        QStringLiteral("1. Add a note in **Business Context** describing your company, brand, or product"),
        QStringLiteral("2. Dispatch your first task from the **Tasks** page"),
        QString(),
        QStringLiteral(
            "Agent results arrive as markdown files here in the vault, so you can open them in any editor."),
    };
    // Joining with "\n" and then appending one more "\n" ends the text with exactly one newline
    // after its last line.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace tw::vault
