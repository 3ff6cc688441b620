/*
 * Works out how the project list shows a due date: a tone from the date, the project's status and
 * a given moment, and a short US English label relative to a given day.
 */
#include "work/projects/ProjectDueDate.h"

#include <QLocale>

#include <cmath>

namespace tw::projects {

DueTone dueTone(const std::optional<QDate> &due, model::ProjectStatus status, const QDateTime &now)
{
    if (!due)
        return DueTone::Muted;
    const bool active = status.value() == model::ProjectStatus::Active;
    if (active && *due < now.date())
        return DueTone::Overdue;
    const qint64 msLeft = now.msecsTo(due->startOfDay());
    // Seen at 18:00 on 2 March, a due date of 10 March starts 174 hours later, which is 7.25 days
    // and rounds to 7, so the tone is Soon.
    const double daysLeft = std::round(double(msLeft) / 86'400'000.0);
    return daysLeft <= 7 ? DueTone::Soon : DueTone::Muted;
}

QString dueLabel(const std::optional<QDate> &due, const QDate &today)
{
    if (!due)
        return QStringLiteral("—");
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QString format
        = due->year() == today.year() ? QStringLiteral("MMM d") : QStringLiteral("MMM d, yyyy");
    return us.toString(*due, format);
}

} // namespace tw::projects
