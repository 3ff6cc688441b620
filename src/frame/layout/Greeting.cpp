/*
 * Builds the dashboard greeting from the local hour and the best available name.
 */
#include "frame/layout/Greeting.h"

namespace tw::frame {

QString greeting(const QTime &localTime, const QString &firstName, const QStringList &workspaceUserNames)
{
    QString salutation;
    // Boundaries go by whole hour: 11:59 is morning, 12:00 afternoon, 17:00 evening.
    if (localTime.hour() < 12)
        salutation = QStringLiteral("Good morning");
    else if (localTime.hour() < 17)
        salutation = QStringLiteral("Good afternoon");
    else
        salutation = QStringLiteral("Good evening");

    QString name = firstName.trimmed();
    if (name.isEmpty() && !workspaceUserNames.isEmpty())
        name = workspaceUserNames.first().simplified().section(QLatin1Char(' '), 0, 0);
    if (name.isEmpty())
        name = QStringLiteral("there");
    return salutation + QStringLiteral(", ") + name;
}

} // namespace tw::frame
