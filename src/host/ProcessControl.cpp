/*
 * Launches a detached program with this process's arguments, then ends the event loop.
 */
#include "ProcessControl.h"

#include <QCoreApplication>
#include <QProcess>

namespace tw::host {

Status ProcessControl::restart()
{
    return restart(QCoreApplication::applicationFilePath());
}

Status ProcessControl::restart(const QString &program)
{
    QStringList arguments = QCoreApplication::arguments();
    // The first argument names the running program, so only the rest are passed on.
    if (!arguments.isEmpty())
        arguments.removeFirst();
    if (!QProcess::startDetached(program, arguments))
        return Status::failure(QStringLiteral("Cannot start %1 again").arg(program));
    QCoreApplication::exit(0);
    return {};
}

} // namespace tw::host
