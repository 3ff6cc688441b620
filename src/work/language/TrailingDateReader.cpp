/*
 * Recognises a date phrase at the end of a title's word list and reports how many trailing words
 * it spans, so the caller can strip them. The checks run in a fixed order and the first match
 * wins. completeWords decides beforehand which words count as finished.
 */
#include "work/language/TrailingDateReader.h"

#include "work/language/CalendarDates.h"

#include <QRegularExpression>

namespace tw::language {

namespace {

// A whole number read from the start of the word ("3" and "3rd" both give 3); 0 when the
// word does not start with one or the number is beyond any sensible count of days.
int leadingNumber(const QString &word)
{
    qsizetype digits = 0;
    while (digits < word.size() && word[digits] >= u'0' && word[digits] <= u'9')
        ++digits;
    // At most five digits are read, so toInt stays in range, and "in 999999 days" gives 0 and
    // therefore no date.
    return digits == 0 || digits > 5 ? 0 : word.left(digits).toInt();
}

} // namespace

std::optional<TrailingDate> readTrailingDate(const QStringList &words, QDate today)
{
    if (words.isEmpty())
        return std::nullopt;
    const QString w1 = words.last().toLower();
    const QString w2 = words.size() >= 2 ? words[words.size() - 2].toLower() : QString();
    const QString w3 = words.size() >= 3 ? words[words.size() - 3].toLower() : QString();

    if (w1 == QLatin1String("today") || w1 == QLatin1String("eod"))
        return TrailingDate { today, 1 };
    if (w1 == QLatin1String("tomorrow"))
        return TrailingDate { today.addDays(1), 1 };
    if (w1 == QLatin1String("yesterday"))
        return TrailingDate { today.addDays(-1), 1 };
    const auto weekday = weekdayFromWord(w1, true);
    // "this week" and "next week" both give seven days from today. For a weekday, only "next" said
    // on that same weekday skips a week; "this" never does.
    if (w2 == QLatin1String("next") || w2 == QLatin1String("this")) {
        if (w1 == QLatin1String("week"))
            return TrailingDate { today.addDays(7), 2 };
        if (weekday) {
            // "next wed" said on a Wednesday means the one after the coming one.
            const bool skipOne = w2 == QLatin1String("next") && weekdayIndex(today) == *weekday;
            return TrailingDate { nextWeekday(today, *weekday).addDays(skipOne ? 7 : 0), 2 };
        }
    }
    // A bare weekday spans one word; it is checked after the "next"/"this" forms so those keep
    // their two-word span.
    if (weekday)
        return TrailingDate { nextWeekday(today, *weekday), 1 };
    if (w3 == QLatin1String("end") && w2 == QLatin1String("of") && w1 == QLatin1String("week"))
        return TrailingDate { nextWeekday(today, 5), 3 };
    if (w2 == QLatin1String("next") && w1 == QLatin1String("month"))
        return TrailingDate { addMonthsRolling(today, 1), 2 };
    // "in 3 days" gives today plus 3 and spans three words, and "3rd" also reads as 3. A count of
    // 0, or a word without leading digits, gives no date.
    if (w3 == QLatin1String("in")) {
        const int count = leadingNumber(w2);
        if (count > 0) {
            if (w1 == QLatin1String("day") || w1 == QLatin1String("days"))
                return TrailingDate { today.addDays(count), 3 };
            if (w1 == QLatin1String("week") || w1 == QLatin1String("weeks"))
                return TrailingDate { today.addDays(7 * qint64(count)), 3 };
        }
    }
    return std::nullopt;
}

QStringList completeWords(const QString &title, TitleEntry entry)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    // While typing, "call mon" yields no words at all, so no reader sees the unfinished word;
    // "call mon " yields both words.
    if (entry == TitleEntry::Typing && (title.isEmpty() || !title.back().isSpace()))
        return {};
    return title.split(whiteSpace, Qt::SkipEmptyParts);
}

} // namespace tw::language
