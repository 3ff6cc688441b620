/*
 * Derives what a markdown document shows from its raw text. documentBody and documentPreview both
 * locate the header with findHeaderBlock and skip past it. documentTitle falls back from the
 * header's title to the body's first level-1 heading, then to the file name. documentTags splits
 * the header's tags value.
 */
#include "vault/DocumentText.h"

namespace tw::vault {

QString documentBody(const QString &text)
{
    const auto block = findHeaderBlock(text);
    if (!block)
        return text.startsWith(QChar(0xFEFF)) ? text.sliced(1) : text;
    return text.sliced(block->bodyBegin);
}

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The text of a level-1 heading line ("#", white space, text), or an empty view.
QStringView levelOneHeading(QStringView line)
{
    // Lines come from splitting at "\n", so a CRLF line still ends in "\r". "## x" and "#x" give
    // nothing here.
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    if (line.size() < 2 || line[0] != QLatin1Char('#') || !isBlank(line[1]))
        return {};
    return line.sliced(1).trimmed();
}

bool isHeadingLine(QStringView line)
{
    qsizetype hashes = 0;
    while (hashes < line.size() && line[hashes] == QLatin1Char('#'))
        ++hashes;
    // Any number of "#" followed by a blank: "### x" counts, but "###" and "#x" do not.
    return hashes > 0 && hashes < line.size() && isBlank(line[hashes]);
}

} // namespace

QString documentTitle(const FrontMatter &header, const QString &body, const QString &fileName)
{
    const QString title = header.value(QStringLiteral("title")).trimmed();
    if (!title.isEmpty())
        return title;
    for (QStringView line : QStringView(body).tokenize(QLatin1Char('\n'))) {
        const QStringView heading = levelOneHeading(line);
        // A heading made only of blanks trims to empty, and the search goes on.
        if (!heading.isEmpty())
            return heading.toString();
    }
    // Example: "notes/my-plan.md" gives "my plan". Without a "/", lastIndexOf gives -1 and the
    // whole name is kept.
    QString name = fileName.sliced(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.endsWith(QLatin1String(".md")))
        name.chop(3);
    return name.replace(QLatin1Char('-'), QLatin1Char(' '));
}

QString documentPreview(const QString &body)
{
    QStringView text(body);
    if (const auto block = findHeaderBlock(body))
        text = text.sliced(block->bodyBegin);

    QString preview;
    for (QStringView line : text.tokenize(QLatin1Char('\n'))) {
        if (isHeadingLine(line))
            continue;
        QString plain;
        plain.reserve(line.size());
        for (QChar c : line) {
            // Every "*", "_" and backquote goes, which also removes "**" and "__".
            if (c != QLatin1Char('*') && c != QLatin1Char('_') && c != QLatin1Char('`'))
                plain += c;
        }
        const QString trimmed = plain.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (!preview.isEmpty())
            preview += QLatin1Char(' ');
        preview += trimmed;
        if (preview.size() > kPreviewLength)
            break;
    }
    // Lines are added whole, so the loop stops once the text passes 180 characters and the excess
    // is cut here: to 180, or to 179 when the 180th is a high surrogate.
    if (preview.size() > kPreviewLength) {
        qsizetype cut = kPreviewLength;
        // Never leave half of a surrogate pair at the end.
        if (preview[cut - 1].isHighSurrogate())
            --cut;
        preview.truncate(cut);
    }
    return preview;
}

QStringList documentTags(const FrontMatter &header)
{
    QString value = header.value(QStringLiteral("tags"));
    // Brackets are removed anywhere in the value: "[a, b, ]" gives "a" and "b".
    value.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    QStringList tags;
    for (QStringView item : QStringView(value).tokenize(QLatin1Char(','))) {
        const QStringView tag = item.trimmed();
        if (!tag.isEmpty())
            tags.append(tag.toString());
    }
    return tags;
}

} // namespace tw::vault
