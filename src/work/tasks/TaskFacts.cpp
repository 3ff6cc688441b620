/*
 * Maps a task status to the card's back and forward buttons and the Dispatch offer, and formats
 * dates and subtask counts in fixed locales; nothing here reads the stores.
 */
#include "work/tasks/TaskFacts.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace tw::tasks {

using model::TaskStatus;

std::optional<CardTransition> backTransition(const TaskStatus &status)
{
    // Steps one column back: in progress to pending, review to in progress, completed to review;
    // pending, backlog and cancelled fall to the default.
    switch (status.value()) {
    case TaskStatus::InProgress:
        return CardTransition { QStringLiteral("Pending"), TaskStatus::Pending };
    case TaskStatus::Review:
        return CardTransition { QStringLiteral("In Progress"), TaskStatus::InProgress };
    case TaskStatus::Completed:
        return CardTransition { QStringLiteral("Review"), TaskStatus::Review };
    default:
        return std::nullopt;
    }
}

std::optional<CardTransition> forwardTransition(const TaskStatus &status)
{
    // A status this version does not know reads as backlog: no buttons, as for backlog itself.
    if (!status.isKnown())
        return std::nullopt;
    switch (status.value()) {
    case TaskStatus::Pending:
        return CardTransition { QStringLiteral("Start"), TaskStatus::InProgress };
    case TaskStatus::InProgress:
        return CardTransition { QStringLiteral("Review"), TaskStatus::Review };
    case TaskStatus::Review:
        return CardTransition { QStringLiteral("Complete"), TaskStatus::Completed };
    default:
        return std::nullopt;
    }
}

bool dispatchOffered(const TaskStatus &status)
{
    // The isKnown check keeps an unknown status, which reads as backlog, from being offered
    // Dispatch.
    return status.isKnown()
        && (status.value() == TaskStatus::Pending || status.value() == TaskStatus::Backlog);
}

QString cardDueDate(const QString &isoDate)
{
    const QDate date = QDate::fromString(isoDate, Qt::ISODate);
    // The length check admits only bare "yyyy-MM-dd" text, so "2025-03-05" gives "Mar 5, 2025" in
    // US English whatever the system locale.
    if (!date.isValid() || isoDate.size() != 10)
        return {};
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QStringLiteral("MMM d, yyyy"));
}

QString createdDate(const QString &isoTimestamp)
{
    const QDateTime at = QDateTime::fromString(isoTimestamp, Qt::ISODateWithMs);
    if (!at.isValid())
        return {};
    // The date is taken after conversion to local time, so "2026-12-16T23:30:00.000Z" shows as "17
    // Dec 2026" where local time is an hour or more ahead of UTC.
    return QLocale(QLocale::English, QLocale::UnitedKingdom)
        .toString(at.toLocalTime().date(), QStringLiteral("d MMM yyyy"));
}

QString subtaskProgress(int completed, int total)
{
    return total > 0 ? QStringLiteral("%1/%2").arg(completed).arg(total) : QString();
}

} // namespace tw::tasks
