#include "ProcessControl.h"

#include <QCoreApplication>
#include <QProcess>

namespace tw::host {

Status ProcessControl::restart()
{
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments))
        return Status::failure(
            QStringLiteral("Cannot start %1 again").arg(QCoreApplication::applicationFilePath()));
    QCoreApplication::exit(0);
    return {};
}

} // namespace tw::host
