#pragma once

#include <QString>
#include <QStringList>
#include <QTime>

namespace tw::frame {

// The dashboard's title: "Good morning" before 12:00, "Good afternoon" before 17:00, else
// "Good evening", then ", " and a name: `firstName` when not blank, else the first word of the
// first workspace user's name, else "there".
QString greeting(const QTime &localTime, const QString &firstName, const QStringList &workspaceUserNames);

} // namespace tw::frame
