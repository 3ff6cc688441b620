// The date readers against a pinned "today": short phrases, phrases after keywords in a sentence,
// and date words at the end of a title while it is typed.
#include "work/language/ProjectDateReader.h"
#include "work/language/TrailingDateReader.h"

#include <QTest>

using namespace tw::language;

namespace {
// Wednesdays: mid-December, a month end before a short February, leap-year February, a year end.
const QDate wednesday(2026, 12, 16);
// Adding one month to January 29, 2025 lands on February 29, which does not exist that year; the
// "next month" rows expect the one spare day to carry over to March 1.
const QDate wednesdayJan29(2025, 1, 29);
// Adding one month gives February 31; 2024's February has 29 days, so the two spare days carry
// over to March 2.
const QDate wednesdayJan31Leap(2024, 1, 31);
// A leap-year February 28, so "tomorrow" must give February 29, and two days ahead must give March
// 1.
const QDate wednesdayFeb28Leap(2024, 2, 28);
// Tomorrow crosses into the next year, and one month ahead gives January 31 with no rollover.
const QDate wednesdayYearEnd(2025, 12, 31);

// Turns an optional date into ISO text, or "none" when there is no date, so each row compares
// plain strings. A failing row then prints both dates in a readable form.
QString shown(const std::optional<QDate> &date)
{
    return date ? date->toString(Qt::ISODate) : QStringLiteral("none");
}
} // namespace

class tst_dates : public QObject {
    Q_OBJECT

private slots:
    void projectDate_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("expected"); // ISO date or "none"

        // The phrase is read as UTF-8, but the expected value is only ever an ISO date or "none",
        // so Latin-1 is enough.
        const auto row = [](const char *name, QDate today, const char *phrase, const char *expected) {
            QTest::newRow(name) << today << QString::fromUtf8(phrase) << QString::fromLatin1(expected);
        };
        row("today", wednesday, "today", "2026-12-16");
        row("tomorrow, any case and spaces", wednesday, "  Tomorrow ", "2026-12-17");
        row("weekday ahead", wednesday, "friday", "2026-12-18");
        // "next friday" gives the same day as "friday": Friday the 18th, not the Friday a week
        // later.
        row("next weekday is the same day", wednesday, "next friday", "2026-12-18");
        // Today is not counted as the coming Wednesday: 16 + 7 gives the 23rd.
        row("same weekday is a week ahead", wednesday, "wednesday", "2026-12-23");
        row("leading by", wednesday, "by next monday", "2026-12-21");
        row("leading on", wednesday, "on monday", "2026-12-21");
        // Only full weekday names count in this reader, while the trailing-date reader below
        // accepts "fri".
        row("three-letter weekday not here", wednesday, "fri", "none");
        // One month ahead keeps the day of the month: December 16 becomes January 16 of the next
        // year.
        row("next month", wednesday, "next month", "2027-01-16");
        row("next month rolls past short february", wednesdayJan29, "next month", "2025-03-01");
        row("next month rolls past leap february", wednesdayJan31Leap, "next month", "2024-03-02");
        row("next month across the year", wednesdayYearEnd, "next month", "2026-01-31");
        // A quarter gives its last day and stays in the current year even when that day has
        // passed: q3 gives September 30, before today's December 16.
        row("quarter this year", wednesday, "q3", "2026-09-30");
        row("quarter with year", wednesday, "q2 2026", "2026-06-30");
        row("last quarter", wednesday, "Q4", "2026-12-31");
        row("no fifth quarter", wednesday, "q5", "none");
        // A bare month name gives the first of that month. June has passed, so it moves to next
        // year; December is the current month and stays in 2026, even though December 1 is already
        // behind.
        row("month passed is next year", wednesday, "june", "2027-06-01");
        row("current month is this year", wednesday, "december", "2026-12-01");
        row("month still ahead", wednesdayJan29, "june", "2025-06-01");
        row("short month name", wednesday, "jan", "2027-01-01");
        // A month with a day keeps the current year even when the date has passed, unlike a bare
        // month.
        row("month and ordinal day", wednesday, "march 5th", "2026-03-05");
        row("month, day and year", wednesday, "mar 5, 2027", "2027-03-05");
        // February 2026 has 28 days, so day 30 is two days over and gives March 2. In the leap
        // year 2024 it is one day over and gives March 1.
        row("impossible day rolls forward", wednesday, "feb 30", "2026-03-02");
        row("impossible day in a leap year", wednesday, "feb 30 2024", "2024-03-01");
        row("four-letter month form unknown", wednesday, "sept 5", "none");
        row("iso date", wednesday, "2027-02-03", "2027-02-03");
        // An ISO date with an impossible day is rejected rather than rolled forward, unlike "feb
        // 30".
        row("iso date that does not exist", wednesday, "2027-02-30", "none");
        // A count of weeks needs the leading "in" to be read.
        row("bare count of weeks", wednesday, "3 weeks", "none");
        row("end of month", wednesday, "end of march", "none");
        // 16 + 3 days gives the 19th; two weeks are 14 days, so the 30th.
        row("in days", wednesday, "in 3 days", "2026-12-19");
        row("in one day", wednesday, "in 1 day", "2026-12-17");
        row("in weeks", wednesday, "in 2 weeks", "2026-12-30");
        // "in 1 month" rolls over the same way as "next month": January 31, 2024 gives March 2.
        row("in a month rolls forward", wednesdayJan31Leap, "in 1 month", "2024-03-02");
        row("in months across the year", wednesday, "in 3 months", "2027-03-16");
        // A count of zero gives no date at all, rather than today.
        row("in zero days", wednesday, "in 0 days", "none");
        row("empty", wednesday, "", "none");
        row("words", wednesday, "sometime soon", "none");
    }

    void projectDate()
    {
        QFETCH(QDate, today);
        QFETCH(QString, phrase);
        QFETCH(QString, expected);
        QCOMPARE(shown(readProjectDate(phrase, today)), expected);
    }

    void datePhrases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("due");

        const auto row = [](const char *text, const char *start, const char *due) {
            QTest::newRow(text) << QString::fromUtf8(text) << QString::fromLatin1(start)
                                << QString::fromLatin1(due);
        };
        // "starting" opens the start phrase and "and" closes it; "due by" opens the due phrase,
        // and the comma ends it before "owned by sam". The due date comes out before the start
        // date, and both are kept as read.
        row("starting next monday and due by q3, owned by sam", "2026-12-21", "2026-09-30");
        // Without "and" the start phrase runs on into "due by" and means nothing.
        row("starting next monday due by q3", "none", "2026-09-30");
        // No start is read here, and "to friday" gives a due date of Friday the 18th.
        row("from monday to friday", "none", "2026-12-18");
        // The ISO start is kept as written. "March 5th" keeps the current year, giving a due date
        // in the past.
        row("Begins on 2027-01-04 and deadline March 5th", "2027-01-04", "2026-03-05");
        // 16 + 14 days gives a start of December 30; "q1 2027" gives the last day of that quarter,
        // March 31, 2027.
        row("starting in 2 weeks and due q1 2027", "2026-12-30", "2027-03-31");
        // Three weeks are 21 days: December 16 + 21 gives January 6, 2027, read as the due date.
        row("finishing in 3 weeks", "none", "2027-01-06");
        row("ends in june", "none", "2027-06-01");
        // "to next month" is read as a due date of January 16.
        row("move everything to next month", "none", "2027-01-16");
        row("a project about gardening", "none", "none");
        row("", "none", "none");
    }

    void datePhrases()
    {
        QFETCH(QString, text);
        QFETCH(QString, start);
        QFETCH(QString, due);
        // All rows share the pinned Wednesday as today; both dates come back together in one
        // ProjectDates.
        const ProjectDates dates = readProjectDatePhrases(text, wednesday);
        QCOMPARE(shown(dates.start), start);
        QCOMPARE(shown(dates.due), due);
    }

    void trailingDate_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        // wordCount is how many words at the end of the title make up the date phrase. It is 0
        // when no date is found, so the caller knows how many words to strip.
        QTest::addColumn<int>("wordCount");

        // The title doubles as the row name, so every title in this table must be unique.
        const auto row = [](QDate today, const char *title, const char *expected, int words) {
            QTest::newRow(title) << today << QString::fromUtf8(title) << QString::fromLatin1(expected)
                                 << words;
        };
        row(wednesday, "send report tomorrow", "2026-12-17", 1);
        // "end of week" is the Friday of the current week, the 18th, and it uses three words.
        row(wednesday, "pay invoice end of week", "2026-12-18", 3);
        row(wednesday, "call supplier in 3 days", "2026-12-19", 3);
        // "next wed" gives the 30th and "this wed" the 23rd, while "next fri" gives the 18th, the
        // same as "fri".
        row(wednesday, "plan offsite next wed", "2026-12-30", 2);
        row(wednesday, "plan offsite this wed", "2026-12-23", 2);
        row(wednesday, "plan offsite fri", "2026-12-18", 1);
        row(wednesday, "plan offsite next fri", "2026-12-18", 2);
        row(wednesday, "plan offsite next Monday", "2026-12-21", 2);
        // "EOD" means today itself.
        row(wednesday, "ship EOD", "2026-12-16", 1);
        row(wednesday, "ship today", "2026-12-16", 1);
        row(wednesday, "log yesterday", "2026-12-15", 1);
        // "next week" and "this week" both give today + 7 days, the 23rd.
        row(wednesday, "review next week", "2026-12-23", 2);
        row(wednesday, "review this week", "2026-12-23", 2);
        row(wednesday, "book next month", "2027-01-16", 2);
        row(wednesday, "in 2 weeks", "2026-12-30", 3);
        // When submitting, a singular "day" after a count other than one is accepted, as is an
        // ordinal like "3rd".
        row(wednesday, "in 2 day", "2026-12-18", 3);
        row(wednesday, "in 3rd days", "2026-12-19", 3);
        row(wednesday, "in 0 days", "none", 0);
        row(wednesday, "in x days", "none", 0);
        // A count this large gives no date at all, not an overflowed one.
        row(wednesday, "in 9999999 days", "none", 0);
        // Only "in" introduces a count; "wait 3 days" is not read.
        row(wednesday, "wait 3 days", "none", 0);
        row(wednesday, "end of month", "none", 0);
        row(wednesday, "call monica", "none", 0);
        row(wednesday, "", "none", 0);
        // On a Friday, "end of week" gives the next Friday, the 25th, not today. Only the last
        // three words are used; "on friday:" is left alone.
        row(QDate(2026, 12, 18), "on friday: end of week", "2026-12-25", 3);
        row(wednesdayJan29, "renew next month", "2025-03-01", 2);
        row(wednesdayJan31Leap, "renew next month", "2024-03-02", 2);
        row(wednesdayYearEnd, "party tomorrow", "2026-01-01", 1);
        row(wednesdayFeb28Leap, "file tomorrow", "2024-02-29", 1);
        row(wednesdayFeb28Leap, "file in 2 days", "2024-03-01", 3);
    }

    void trailingDate()
    {
        QFETCH(QDate, today);
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QFETCH(int, wordCount);
        // Submitting mode treats the last word as finished even without a space after it, so every
        // row here reads the title as complete.
        const auto found = readTrailingDate(completeWords(title, TitleEntry::Submitting), today);
        QCOMPARE(shown(found ? std::optional(found->date) : std::nullopt), expected);
        QCOMPARE(found ? found->wordCount : 0, wordCount);
    }

    // While a title is typed, a date word counts only once it is complete, so the user's own
    // words are never read half-way ("call mon…ica", "plan mon…day").
    void trailingDateWhileTyping_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("submitting");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("wordCount");

        const auto row = [](const char *typed, bool submitting, const char *expected, int words) {
            // The row name joins the text with its mode, because the same text, such as "call
            // monica", appears both while typing and on submit.
            QTest::newRow(qPrintable(QStringLiteral("%1|%2").arg(typed, submitting ? "submit" : "typing")))
                << QString::fromUtf8(typed) << submitting << QString::fromLatin1(expected) << words;
        };
        // While typing, the last word may still be growing, so "mon" is not read until a space
        // ends it. After that it gives Monday the 21st.
        row("call mon", false, "none", 0);
        row("call mon ", false, "2026-12-21", 1);
        // "monica" never matches Monday, whether it is finished, followed by a space, or
        // submitted.
        row("call monica", false, "none", 0);
        row("call monica ", false, "none", 0);
        row("call monica", true, "none", 0);
        row("plan monday", false, "none", 0);
        row("plan monday ", false, "2026-12-21", 1);
        row("plan monday", true, "2026-12-21", 1);
        // A tab ends a word just as a space does.
        row("plan monday\t", false, "2026-12-21", 1);
        // While typing, "day" may still become "days", so nothing is read until the word is
        // finished.
        row("in 2 day", false, "none", 0);
        row("in 2 days ", false, "2026-12-18", 3);
        row("send report tomorrow", true, "2026-12-17", 1);
        // Text made only of spaces gives no words and no date.
        row("   ", false, "none", 0);
        row("", true, "none", 0);
    }

    void trailingDateWhileTyping()
    {
        QFETCH(QString, typed);
        QFETCH(bool, submitting);
        QFETCH(QString, expected);
        QFETCH(int, wordCount);
        // The flag picks whether an unfinished last word is dropped (Typing) or kept (Submitting)
        // before the date is read.
        const auto words = completeWords(typed, submitting ? TitleEntry::Submitting : TitleEntry::Typing);
        const auto found = readTrailingDate(words, wednesday);
        QCOMPARE(shown(found ? std::optional(found->date) : std::nullopt), expected);
        QCOMPARE(found ? found->wordCount : 0, wordCount);
    }
};

QTEST_GUILESS_MAIN(tst_dates)
#include "tst_dates.moc"
