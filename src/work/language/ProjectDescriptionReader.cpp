/*
 * Pulls the fields of a new project out of one sentence with separate regex readers. The name
 * comes from a "called/named/titled" phrase, from words before "project", or else from the first
 * clause without its leading verb, article and "project". The description and goal follow marker
 * words, the owner is matched against the given people, areas are found by substring, and dates go
 * through readProjectDatePhrases. Each reader works alone on the text or its lower-case copy, so a
 * field that is not found stays empty without affecting the others.
 */
#include "work/language/ProjectDescriptionReader.h"

#include "work/language/ProjectDateReader.h"

#include <QRegularExpression>

namespace tw::language {

namespace {

constexpr auto caseless = QRegularExpression::CaseInsensitiveOption;

QString capitalised(QString text)
{
    // Indexing an empty QString is out of range, hence the guard.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString readName(const QString &text, const QString &lower)
{
    // These patterns have no case option and run on the lower-case copy. The lazy capture stops at
    // the first end marker: "called website relaunch starting monday" gives "Website relaunch".
    static const QRegularExpression called(QStringLiteral(
        "(?:called|named|titled)\\s+[\"']?([^\"',.\\n]+?)[\"']?"
        "(?:\\z|\\s*(?:,|\\.|project|and |with |for |starting|ending|owned|description|goal))"));
    static const QRegularExpression beforeProject(
        QStringLiteral("\\b(?:create|new|start|add|make)\\s+(?:(?:a|the|an)\\s+)?"
                       "(?:project\\s+(?:(?:called|named)\\s+)?)?([^,.\\n]+?)\\s+project\\b"));
    static const QRegularExpression firstClause(QStringLiteral("^[^,.\\n]*"));
    static const QRegularExpression leadingVerb(
        QStringLiteral("^(?:create|new|start|make|add|build|set up)\\s+"), caseless);
    static const QRegularExpression leadingArticle(QStringLiteral("^(?:a|the|an)\\s+"), caseless);
    static const QRegularExpression leadingProject(QStringLiteral("^project\\s+"), caseless);

    if (const auto match = called.match(lower); match.hasMatch())
        return capitalised(match.captured(1).trimmed());
    if (const auto match = beforeProject.match(lower); match.hasMatch())
        return capitalised(match.captured(1).trimmed());
    // The fallback reads the original text, so its case is kept, and each prefix is removed once
    // in this order: "Create a project Website" becomes "Website".
    QString name = firstClause.match(text).captured(0).trimmed();
    name.remove(leadingVerb);
    name.remove(leadingArticle);
    name.remove(leadingProject);
    return capitalised(name.trimmed());
}

QString readDescription(const QString &text)
{
    static const QRegularExpression description(
        QStringLiteral("description\\s*(?:is|:)\\s*([^,.\\n]+)"), caseless);
    // With no match, captured(1) is empty, so the description is empty.
    return description.match(text).captured(1).trimmed();
}

QString readGoal(const QString &text)
{
    static const QRegularExpression goal(
        QStringLiteral("(?:goals|goal|success|aim|objective|trying to|want to|we need to|achieve)"
                       "\\s*(?:is|are|:)?\\s*([^,.\\n]*)"),
        caseless);
    static const QRegularExpression leadingLink(QStringLiteral("^(?:is|are|:)\\s*"), caseless);
    QString found = goal.match(text).captured(1);
    // Drops a link word that still leads the capture.
    found.remove(leadingLink);
    return found.trimmed();
}

QString firstName(const QString &lowerName)
{
    // The first word of the name, or empty for a blank name.
    return lowerName.section(u' ', 0, 0, QString::SectionSkipEmpty);
}

QString readOwner(const QString &text, const QString &lower, const QList<NamedRef> &people)
{
    static const QRegularExpression ownerPhrase(
        QStringLiteral("(?:owned?\\s+by|owner\\s*(?:is)?|led?\\s+by|run\\s+by|managed?\\s+by|assigned\\s+to)"
                       "\\s+([a-z]+(?:\\s+[a-z]+)?)"),
        caseless);
    if (const auto match = ownerPhrase.match(text); match.hasMatch()) {
        const QString named = match.captured(1).toLower();
        for (const NamedRef &person : people) {
            const QString name = person.name.toLower();
            const QString first = firstName(name);
            // The first matching person in list order wins: "sam lee" starts with the first name
            // "sam", so it matches "Sam Taylor" when that entry comes first.
            if (name == named || name.startsWith(named) || (!first.isEmpty() && named.startsWith(first)))
                return person.name;
        }
    }
    for (const NamedRef &person : people) {
        const QString first = firstName(person.name.toLower());
        // Without an owner phrase, any first name longer than two letters counts; it is a
        // substring test, so it can also hit inside a longer word.
        if (first.size() > 2 && lower.contains(first))
            return person.name;
    }
    return {};
}

} // namespace

ProjectReading readProjectDescription(
    const QString &text, const QList<NamedRef> &areas, const QList<NamedRef> &people, QDate today)
{
    const QString lower = text.toLower();
    ProjectReading reading;
    reading.name = readName(text, lower);
    for (const NamedRef &area : areas) {
        const QString name = area.name.toLower();
        // Empty names are skipped because every text contains the empty string; matching area ids
        // are added in list order.
        if (!name.isEmpty() && lower.contains(name))
            reading.areaIds << area.id;
    }
    reading.description = readDescription(text);
    reading.goal = readGoal(text);
    reading.ownerName = readOwner(text, lower, people);
    const ProjectDates dates = readProjectDatePhrases(lower, today);
    reading.startDate = dates.start;
    reading.dueDate = dates.due;
    return reading;
}

} // namespace tw::language
