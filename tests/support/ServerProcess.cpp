/*
 * Runs the server as a child process bound to loopback, and learns the ports it took by reading
 * its standard output. start() launches it with the listen addresses, the temporary data folder,
 * "--dev" and any extra arguments. It then polls the output until the listening line appears, the
 * process exits or 30 seconds pass. stop() and kill() end the process, and pause() and resume()
 * send SIGSTOP and SIGCONT by process id. The destructor calls stop(), so a server still running
 * is stopped when the object goes.
 */
#include "ServerProcess.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <signal.h>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

ServerProcess::ServerProcess(QStringList extraArguments)
    : m_extraArguments(std::move(extraArguments))
{
}

ServerProcess::~ServerProcess()
{
    stop();
}

bool ServerProcess::start(QString *error, quint16 port, quint16 roomsPort)
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
#ifdef Q_OS_LINUX
    // Should the test die, the server goes with it instead of holding the test's pipes open.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    m_process.start(QStringLiteral(TW_SERVER_EXE),
        QStringList { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port),
            QStringLiteral("--rooms-listen"), QStringLiteral("127.0.0.1:%1").arg(roomsPort),
            QStringLiteral("--data-dir"), m_data.path(), QStringLiteral("--dev") }
            + m_extraArguments);
    // The server names its ports in its first lines of output, the rooms' first.
    static const QRegularExpression startLine(QStringLiteral(R"(listening on http://127\.0\.0\.1:(\d+))"));
    static const QRegularExpression roomsLine(QStringLiteral(R"(rooms on ws://127\.0\.0\.1:(\d+))"));
    QByteArray output;
    // The whole output so far is matched on each pass because a line may arrive split across
    // reads. The loop also ends once the process exits, so a server that fails at start-up is
    // reported without waiting out the deadline.
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        m_process.waitForReadyRead(100);
        output += m_process.readAllStandardOutput();
        const auto match = startLine.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            m_port = quint16(match.captured(1).toUInt());
            // The rooms line is looked for only after the listening line is seen; if it is not in
            // the output yet, its port reads 0 and start() returns false.
            m_roomsPort = quint16(roomsLine.match(QString::fromUtf8(output)).captured(1).toUInt());
            return m_port != 0 && m_roomsPort != 0;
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
    resume(); // a paused process cannot act on SIGTERM
    m_process.terminate();
    // Ten seconds without an exit means the process did not end on its own, so it is killed and
    // false is returned.
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
        return false;
    }
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

void ServerProcess::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(10000);
}

void ServerProcess::pause()
{
    if (m_process.processId() > 0)
        ::kill(pid_t(m_process.processId()), SIGSTOP);
}

void ServerProcess::resume()
{
    if (m_process.processId() > 0)
        ::kill(pid_t(m_process.processId()), SIGCONT);
}
