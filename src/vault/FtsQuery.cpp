/*
 * Cleans user input into an FTS5 prefix query. Only ASCII letters and digits survive, so "café"
 * becomes the single term "caf*".
 */
#include "vault/FtsQuery.h"

#include <QStringList>

namespace tw::vault {

namespace {
bool isAsciiAlnum(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}
} // namespace

QString buildFtsQuery(const QString &text)
{
    QString cleaned = text.trimmed();
    for (QChar &c : cleaned) {
        if (!isAsciiAlnum(c) && !c.isSpace())
            c = QLatin1Char(' ');
    }
    const QStringList words = cleaned.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList terms;
    terms.reserve(words.size());
    for (const QString &word : words) {
        // Only the exact capital forms are quoted, so "or" becomes plain "or*". Example: "a OR b"
        // gives a* "OR"* b*.
        if (word == QLatin1String("AND") || word == QLatin1String("OR") || word == QLatin1String("NOT"))
            terms.append(QLatin1Char('"') + word + QLatin1String("\"*"));
        else
            terms.append(word + QLatin1Char('*'));
    }
    return terms.join(QLatin1Char(' '));
}

} // namespace tw::vault
