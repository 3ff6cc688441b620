/*
 * Turns a page and the names the stores hold for it into the header's title text, and names the
 * page kinds whose title is edited in place. List pages take a fixed label from one table. Record
 * pages take the record's name, or else the fallback word for their kind from a second table.
 */
#include "frame/HeaderTitle.h"

#include <QHash>

namespace tw::frame {

QString headerTitle(const Page &page, const TitleFacts &facts)
{
    // The fixed texts do not depend on any record, so they ignore the facts completely.
    static const QHash<QString, QString> fixed {
        { QStringLiteral("overview"), QStringLiteral("Overview") },
        { QStringLiteral("projects"), QStringLiteral("Projects") },
        { QStringLiteral("personal-projects"), QStringLiteral("My projects") },
        { QStringLiteral("areas"), QStringLiteral("Areas") },
        { QStringLiteral("workflows"), QStringLiteral("Flows") },
        { QStringLiteral("personal-tasks"), QStringLiteral("My tasks") },
        { QStringLiteral("teammates"), QStringLiteral("Teammates") },
        { QStringLiteral("docs"), QStringLiteral("Docs") },
        { QStringLiteral("personal-docs"), QStringLiteral("My docs") },
        { QStringLiteral("business-context"), QStringLiteral("Business Context") },
        { QStringLiteral("settings"), QStringLiteral("Settings") },
    };
    static const QHash<QString, QString> fallbacks {
        { QStringLiteral("project"), QString() },
        { QStringLiteral("task"), QString() },
        { QStringLiteral("area"), QStringLiteral("Area") },
        { QStringLiteral("workflow-template"), QStringLiteral("Edit Workflow") },
        { QStringLiteral("workflow"), QStringLiteral("Workflow") },
        { QStringLiteral("teammate"), QStringLiteral("Teammate") },
    };
    // The dashboard and doc pages are checked first because their titles come from the facts
    // alone: the greeting and the open note's title. Either may be empty.
    if (page.page == QLatin1String("dashboard"))
        return facts.greeting;
    if (page.page == QLatin1String("doc"))
        return facts.noteTitle;
    if (const auto it = fixed.find(page.page); it != fixed.end())
        return *it;
    // An absent or empty record name shows the kind's fallback. For project and task that fallback
    // is "", so an unknown project shows no title rather than a generic word.
    if (const auto it = fallbacks.find(page.page); it != fallbacks.end())
        return facts.recordName && !facts.recordName->isEmpty() ? *facts.recordName : *it;
    // Kinds in neither table, and without their own rule above, get no title.
    return {};
}

bool titleEditable(const Page &page)
{
    return page.page == QLatin1String("task") || page.page == QLatin1String("project")
        || page.page == QLatin1String("doc");
}

} // namespace tw::frame
