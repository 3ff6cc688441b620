/*
 * Backs a date picker's month grid of 42 day cells, six weeks starting on a Sunday. The chosen
 * date is a QDate shown as ISO text or a US-English label, and the month on show is kept as its
 * first day. Picking a date in another month, or calling showMonth, resets the whole model because
 * every cell's date shifts. A date within the shown month only refreshes the selected flag.
 */
#include "work/projects/DatePickerModel.h"

#include <QLocale>

namespace tw::projects {

namespace {

// A fixed locale makes the labels read the same whatever the system locale is; it is built once,
// on first use.
const QLocale &usEnglish()
{
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    return us;
}

QDate monthOf(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

} // namespace

DatePickerModel::DatePickerModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_month(monthOf(QDate::currentDate()))
{
}

QString DatePickerModel::date() const
{
    return m_date.isValid() ? m_date.toString(Qt::ISODate) : QString();
}

void DatePickerModel::setDate(const QString &date)
{
    // Text that is not a valid ISO date parses to an invalid QDate, which clears the choice; the
    // equality check keeps a repeated value from emitting again.
    const QDate parsed = QDate::fromString(date, Qt::ISODate);
    if (parsed == m_date)
        return;
    m_date = parsed;
    // Clearing keeps the month on show. A date outside it moves the grid, for example picking
    // 2025-04-10 while March 2025 is shown.
    if (m_date.isValid() && monthOf(m_date) != m_month) {
        beginResetModel();
        m_month = monthOf(m_date);
        endResetModel();
        emit monthChanged();
    } else {
        // Same month or cleared: only the selected flag of rows 0 to 41 needs redrawing.
        emit dataChanged(index(0), index(41), { SelectedRole });
    }
    emit dateChanged();
}

QString DatePickerModel::buttonText() const
{
    return m_date.isValid() ? usEnglish().toString(m_date, QStringLiteral("MMM d, yyyy")) : QString();
}

QString DatePickerModel::monthTitle() const
{
    return usEnglish().toString(m_month, QStringLiteral("MMMM yyyy"));
}

void DatePickerModel::showMonth(int offset)
{
    beginResetModel();
    // addMonths keeps day 1, so m_month stays the first of a month; a negative offset goes back.
    m_month = m_month.addMonths(offset);
    endResetModel();
    emit monthChanged();
}

// dayOfWeek runs from 1 (Monday) to 7 (Sunday), and % 7 turns Sunday into 0. For March 2025 the
// first is a Saturday (6), so the grid starts six days earlier, on February 23.
QDate DatePickerModel::firstCell() const
{
    // Back to the Sunday on or before the first of the month.
    return m_month.addDays(-(m_month.dayOfWeek() % 7));
}

QVariant DatePickerModel::data(const QModelIndex &index, int role) const
{
    // Rows past the 42 cells hold no data.
    if (!index.isValid() || index.row() >= 42)
        return {};
    const QDate day = firstCell().addDays(index.row());
    switch (role) {
    case DayRole:
        return day.day();
    case DateRole:
        return day.toString(Qt::ISODate);
    case InMonthRole:
        // Leading and trailing cells from the neighbouring months report false.
        return day.month() == m_month.month();
    case SelectedRole:
        return day == m_date;
    case TodayRole:
        // Today is read again on each call, so it follows the clock.
        return day == QDate::currentDate();
    }
    return {};
}

QHash<int, QByteArray> DatePickerModel::roleNames() const
{
    return { { DayRole, "day" }, { DateRole, "date" }, { InMonthRole, "inMonth" },
        { SelectedRole, "selected" }, { TodayRole, "today" } };
}

} // namespace tw::projects
