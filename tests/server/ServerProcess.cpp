/*
 * Runs the server executable as a child process on a temporary data folder and learns its port
 * from the start-up line it prints. start launches it on loopback with port 0 and polls standard
 * output for that line; stop terminates it and falls back to kill. The destructor calls stop, so
 * the server is stopped when its object goes.
 */
#include "ServerProcess.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

ServerProcess::ServerProcess(QStringList extraArguments)
    : m_extraArguments(std::move(extraArguments))
{
}

ServerProcess::~ServerProcess()
{
    stop();
}

bool ServerProcess::start(QString *error)
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral(TW_SERVER_EXE),
        QStringList { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--data-dir"),
            m_data.path(), QStringLiteral("--dev") }
            + m_extraArguments);
    // Port 0 leaves the choice to the system, so the real port is known only from this line.
    static const QRegularExpression startLine(QStringLiteral(R"(listening on http://127\.0\.0\.1:(\d+))"));
    QByteArray output;
    QDeadlineTimer deadline(30000);
    // Output is kept across polls because the line can arrive in pieces. The loop also ends early
    // when the process exits.
    while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        m_process.waitForReadyRead(100);
        output += m_process.readAllStandardOutput();
        const auto match = startLine.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            m_port = quint16(match.captured(1).toUInt());
            // A captured port of 0 counts as failure.
            return m_port != 0;
        }
    }
    *error = QStringLiteral("server did not start: %1 %2")
                 .arg(QString::fromUtf8(output), QString::fromUtf8(m_process.readAllStandardError()));
    return false;
}

bool ServerProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    m_process.terminate();
    // The server has ten seconds to shut down on its own. After a kill, the result is false
    // whatever the exit.
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
        return false;
    }
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}
