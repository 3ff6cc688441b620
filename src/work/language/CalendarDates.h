#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace tw::language {

// Calendar arithmetic shared by the date readers. A day that does not exist in its month rolls
// forward into the next one: 31 January plus one month is 3 March (2 March in a leap year).

// `day` of `month` in `year`; days past the month's end (or below 1) roll over. Month 1..12.
QDate rollingDate(int year, int month, int day);
// The same day of the month `months` later, rolling over as above.
QDate addMonthsRolling(QDate date, int months);

// Sunday 0 … Saturday 6.
int weekdayIndex(QDate date);
// The next day with weekday `index`, 1 to 7 days after `today` (the same weekday gives today + 7).
QDate nextWeekday(QDate today, int index);

// "sunday" … "saturday" (lower case) as 0 … 6; with `threeLetterForms` also "sun" … "sat".
std::optional<int> weekdayFromWord(const QString &word, bool threeLetterForms);
// "january" … "december" and "jan", "feb", "mar", "apr", "jun" … "dec" (lower case) as 1 … 12.
std::optional<int> monthFromWord(const QString &word);

} // namespace tw::language
