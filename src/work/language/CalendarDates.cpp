/*
 * Calendar helpers built on QDate: a date is formed from the first of its month plus a day offset,
 * so days past the month's end roll forward, month arithmetic runs through one running month
 * count, and weekday and month words map to numbers by scanning fixed lists.
 */
#include "work/language/CalendarDates.h"

#include <QStringList>

namespace tw::language {

QDate rollingDate(int year, int month, int day)
{
    // Starting at day 1 lets addDays carry any overflow: year 2023, month 2, day 31 is 1 February
    // plus 30 days, 3 March.
    return QDate(year, month, 1).addDays(day - 1);
}

QDate addMonthsRolling(QDate date, int months)
{
    const int monthIndex = date.year() * 12 + (date.month() - 1) + months;
    // Integer division truncates toward zero, so a negative index is shifted by 11 first to round
    // down instead.
    const int year = monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12;
    // 31 January 2024 plus one month gives index 2024*12+1, year 2024, month 2, and day 31 rolls
    // to 2 March.
    return rollingDate(year, monthIndex - year * 12 + 1, date.day());
}

int weekdayIndex(QDate date)
{
    // Sunday's 7 becomes 0, and Monday to Saturday keep 1 to 6.
    return date.dayOfWeek() % 7; // Qt counts Monday 1 … Sunday 7
}

QDate nextWeekday(QDate today, int index)
{
    // Adding 7 keeps the difference non-negative before the modulo.
    const int ahead = (index - weekdayIndex(today) + 7) % 7;
    return today.addDays(ahead == 0 ? 7 : ahead);
}

std::optional<int> weekdayFromWord(const QString &word, bool threeLetterForms)
{
    static const QStringList names { "sunday", "monday", "tuesday", "wednesday", "thursday", "friday",
        "saturday" };
    for (int i = 0; i < names.size(); ++i) {
        if (word == names[i] || (threeLetterForms && word == QStringView(names[i]).left(3)))
            return i;
    }
    return std::nullopt;
}

std::optional<int> monthFromWord(const QString &word)
{
    static const QStringList names { "january", "february", "march", "april", "may", "june", "july", "august",
        "september", "october", "november", "december" };
    for (int i = 0; i < names.size(); ++i) {
        // Every month also goes by its first three letters ("may" is both).
        if (word == names[i] || word == QStringView(names[i]).left(3))
            return i + 1;
    }
    return std::nullopt;
}

} // namespace tw::language
