/*
 * Formats the short texts of a project page: the board line built from the flow rules' count
 * wording, an active count that is empty at zero, and a record's timestamp as day, abbreviated
 * month and year. A timestamp is read with milliseconds first, then without, and shown on the
 * local calendar.
 */
#include "work/projects/ProjectPageText.h"

#include "work/flows/FlowRules.h"

#include <QDateTime>

namespace tw::projects {

QString boardSummary(int tasks, int flows)
{
    return flows::countText(tasks, QStringLiteral("task")) + QStringLiteral(" across ")
        + flows::countText(flows, QStringLiteral("flow"));
}

QString activeText(int active)
{
    // Zero or negative counts give a null string, so the view can hide the label rather than show
    // "0 active".
    return active > 0 ? QStringLiteral("%1 active").arg(active) : QString();
}

QString recordDateLabel(const QString &isoTimestamp)
{
    // Timestamps with fractional seconds parse here; plain ISO ones fall through to the second
    // attempt.
    QDateTime at = QDateTime::fromString(isoTimestamp, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(isoTimestamp, Qt::ISODate);
    if (!at.isValid())
        return QStringLiteral("—");
    // Fixed three-letter months: the British locale's own table writes "Sept" in some versions.
    static const char *months[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    // Converting to local time first means a UTC instant just past midnight can land on the
    // previous or next local day.
    const QDate day = at.toLocalTime().date();
    return QStringLiteral("%1 %2 %3")
        .arg(day.day())
        .arg(QLatin1String(months[day.month() - 1]))
        .arg(day.year());
}

} // namespace tw::projects
