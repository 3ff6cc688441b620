#include "docs/context/SectionFile.h"

#include "vault/FrontMatter.h"

namespace tw::docs {

QString contentWithoutHeader(const QString &text)
{
    if (const auto header = vault::findHeaderBlock(text))
        return text.mid(header->bodyBegin).trimmed();
    return text.trimmed();
}

QString sectionFileText(const QString &sectionId, const QString &content, const QString &writtenAt)
{
    return QStringLiteral("---\ntype: context\nsection: %1\nupdatedAt: %2\n---\n\n%3\n")
        .arg(sectionId, writtenAt, content.trimmed());
}

QString tokenLabel(int tokens)
{
    if (tokens <= 0)
        return QStringLiteral("0 tok");
    if (tokens < 1000)
        return QStringLiteral("~%1 tok").arg(tokens);
    // Thousands to one decimal place, a half rounded up, in integers so no binary fraction can tip it.
    const int tenths = (tokens + 50) / 100;
    return QStringLiteral("~%1.%2k tok").arg(tenths / 10).arg(tenths % 10);
}

} // namespace tw::docs
