/*
 * Turns short date phrases into QDates relative to a given today. readProjectDate lower-cases the
 * phrase, drops one leading preposition, then tries fixed forms in a set order, and it reads a
 * numeric offset only when the dropped word was "in". readProjectDatePhrases uses phraseAfter to
 * cut out the words that follow a start keyword and a due keyword, reads each one, and falls back
 * to a "to ..." phrase for the due date.
 */
#include "work/language/ProjectDateReader.h"

#include "work/language/CalendarDates.h"

#include <QRegularExpression>
#include <QStringList>

namespace tw::language {

namespace {

QDate lastDayOfQuarter(int year, int quarter)
{
    // quarter * 3 is the quarter's last month: for q2, 1 June plus 29 days gives 30 June.
    const QDate firstOfLastMonth(year, quarter * 3, 1);
    return firstOfLastMonth.addDays(firstOfLastMonth.daysInMonth() - 1);
}

// "3 days", "2 weeks", "1 month" after a leading "in": understood only with that "in", so a
// bare "3 weeks" stays unread.
std::optional<QDate> readOffset(const QString &rest, QDate today)
{
    // The whole rest must be a count and a unit, so "3 weeks from now" fails, and the four-digit
    // limit keeps the count at most 9999.
    static const QRegularExpression offset(QStringLiteral("^(\\d{1,4})\\s+(day|week|month)s?$"));
    const auto match = offset.match(rest);
    if (!match.hasMatch())
        return std::nullopt;
    const int count = match.captured(1).toInt();
    // "in 0 days" is refused, not read as today.
    if (count <= 0)
        return std::nullopt;
    const QString unit = match.captured(2);
    if (unit == QLatin1String("day"))
        return today.addDays(count);
    if (unit == QLatin1String("week"))
        return today.addDays(7 * count);
    // Months roll over: one month after 31 January 2023 is 3 March.
    return addMonthsRolling(today, count);
}

const QString &monthPattern()
{
    // monthFromWord accepts every alternative here, which is why callers dereference its result
    // unchecked; "may" is listed once and serves as its own short form.
    static const QString pattern = QStringLiteral("(january|february|march|april|may|june|july|august|"
                                                  "september|october|november|december|"
                                                  "jan|feb|mar|apr|jun|jul|aug|sep|oct|nov|dec)");
    return pattern;
}

// Words after the first match of `keyword`: trailing ",;." dropped, ended by a stop word or a
// word starting with ",", at most four. Empty when nothing was kept or no match.
QString phraseAfter(const QString &text, const QRegularExpression &keyword)
{
    static const QStringList stopWords { "and", "with", "for", "goal", "goals", "owner", "owned",
        "description", "area", "areas", "starting", "ending", "finishing", "beginning" };
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    static const QRegularExpression trailingPunctuation(QStringLiteral("[,;.]+$"));
    const auto match = keyword.match(text);
    if (!match.hasMatch())
        return {};
    QStringList kept;
    // Words start where the keyword match ends, so any filler words the keyword pattern takes are
    // already skipped.
    const QStringList words = text.mid(match.capturedEnd()).split(whiteSpace, Qt::SkipEmptyParts);
    for (QString word : words) {
        // Stripping comes before the stop-word test: in "march 5th, 2027" the word "5th," becomes
        // "5th", and "2027" is still kept.
        word.remove(trailingPunctuation);
        if (word.isEmpty())
            continue;
        if (stopWords.contains(word) || word.startsWith(u','))
            break;
        kept << word;
        // At most four words: "next monday and due friday" stops at "and" and gives "next monday".
        if (kept.size() == 4)
            break;
    }
    return kept.join(u' ');
}

} // namespace

std::optional<QDate> readProjectDate(const QString &phrase, QDate today)
{
    static const QRegularExpression leadingWord(QStringLiteral("^(on|by|from|in)\\s+"));
    static const QRegularExpression weekday(
        QStringLiteral("^(next\\s+)?(sunday|monday|tuesday|wednesday|thursday|friday|saturday)$"));
    static const QRegularExpression quarter(QStringLiteral("^q([1-4])(?:\\s+(\\d{4}))?$"));
    static const QRegularExpression monthAlone(QStringLiteral("^%1$").arg(monthPattern()));
    static const QRegularExpression monthDay(
        QStringLiteral("^%1\\s+(\\d{1,2})(?:st|nd|rd|th)?(?:,?\\s+(\\d{4}))?$").arg(monthPattern()));
    static const QRegularExpression isoDate(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));

    QString text = phrase.trimmed().toLower();
    bool removedIn = false;
    // Only one leading word is removed, and removedIn records whether it was "in", which is the
    // only case where an offset is read later.
    if (const auto lead = leadingWord.match(text); lead.hasMatch()) {
        removedIn = lead.captured(1) == QLatin1String("in");
        text = text.mid(lead.capturedEnd());
    }

    if (text == QLatin1String("today"))
        return today;
    if (text == QLatin1String("tomorrow"))
        return today.addDays(1);
    if (const auto match = weekday.match(text); match.hasMatch())
        return nextWeekday(today, *weekdayFromWord(match.captured(2), false));
    if (text == QLatin1String("next month"))
        return addMonthsRolling(today, 1);
    if (const auto match = quarter.match(text); match.hasMatch()) {
        // hasCaptured is false when the optional year group took no part.
        const int year = match.hasCaptured(2) ? match.captured(2).toInt() : today.year();
        return lastDayOfQuarter(year, match.captured(1).toInt());
    }
    if (const auto match = monthAlone.match(text); match.hasMatch()) {
        const int month = *monthFromWord(match.captured(1));
        // A month alone is its first day, this year when the month is the current one or later:
        // today 10 May 2025 makes "march" 1 March 2026 and "may" 1 May 2025.
        return QDate(month >= today.month() ? today.year() : today.year() + 1, month, 1);
    }
    if (const auto match = monthDay.match(text); match.hasMatch()) {
        const int year = match.hasCaptured(3) ? match.captured(3).toInt() : today.year();
        // The day is not checked against the month: "february 30" in 2025 rolls to 2 March.
        return rollingDate(year, *monthFromWord(match.captured(1)), match.captured(2).toInt());
    }
    if (isoDate.match(text).hasMatch()) {
        // Unlike the spoken forms, an impossible ISO date such as 2025-02-30 does not roll over;
        // fromString makes it invalid and it is refused.
        const QDate date = QDate::fromString(text, Qt::ISODate);
        return date.isValid() ? std::optional(date) : std::nullopt;
    }
    if (removedIn)
        return readOffset(text, today);
    return std::nullopt;
}

ProjectDates readProjectDatePhrases(const QString &text, QDate today)
{
    // The filler words after a keyword are skipped, except an "in" before a number: "due in 3 weeks"
    // keeps "in 3 weeks" for the date reader.
    static const QRegularExpression startKeyword(
        QStringLiteral("\\b(?:start|starts|started|starting|begin|begins|beginning|from)\\s+"
                       "(?:(?:on|the)\\s+|in\\s+(?!\\d))*"));
    // "due date" counts as one keyword, and with several keywords only the first match in the text
    // is used.
    static const QRegularExpression dueKeyword(
        QStringLiteral("\\b(?:end(?:ing|s|ed)?|due(?:\\s+date)?|finish(?:ing|es|ed)?|deadline|until|"
                       "complet(?:e|es|ed|ing))\\s+(?:(?:on|by|the)\\s+|in\\s+(?!\\d))*"));
    // Up to four words after "to" are captured; the call below uses them only when no due date was
    // found.
    static const QRegularExpression toWords(
        QStringLiteral("\\bto\\s+(?:(?:on|the)\\s+|in\\s+(?!\\d))?(\\w+(?:\\s+\\w+){0,3})"));

    const QString lower = text.toLower();
    ProjectDates dates;
    // A missing phrase and a phrase that cannot be read both leave the date unset.
    if (const QString phrase = phraseAfter(lower, startKeyword); !phrase.isEmpty())
        dates.start = readProjectDate(phrase, today);
    if (const QString phrase = phraseAfter(lower, dueKeyword); !phrase.isEmpty())
        dates.due = readProjectDate(phrase, today);
    // This fallback also runs when a due keyword was present but its phrase could not be read.
    if (!dates.due) {
        if (const auto match = toWords.match(lower); match.hasMatch())
            dates.due = readProjectDate(match.captured(1), today);
    }
    return dates;
}

} // namespace tw::language
