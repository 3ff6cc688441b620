/*
 * Runs the server binary as a child process that listens on a loopback port the system picks,
 * keeps its data in a temporary folder, and reads its address from what it prints. start must
 * succeed before baseUrl holds anything. The destructor stops a running process, first with
 * terminate and then with kill. pause and resume send SIGSTOP and SIGCONT, so a test can hold the
 * server's answers back and then release them.
 */
#include "TestServer.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <signal.h>

TestServer::TestServer() = default;

// Gives the process 5 seconds to exit after terminate, kills it if it is still running, then waits
// with no limit so the process is reaped before its data folder is removed.
TestServer::~TestServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }
}

bool TestServer::start(QString *error)
{
    m_process.setProgram(QStringLiteral(TW_SERVER_BINARY));
    // Port 0 lets the system choose a free port, so several test runs can have servers at once;
    // the real address is read from the output below.
    m_process.setArguments({ QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--data-dir"),
                             m_data.path() });
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted()) {
        *error = m_process.errorString();
        return false;
    }
    // The server names its port on its first line of output.
    static const QRegularExpression listening(QStringLiteral("listening on (http://[^ ]+)"));
    QByteArray output;
    // Output is collected across reads because the line can arrive in pieces; the pattern is
    // matched against everything read so far. The loop stops when 30 seconds pass with no new
    // output, or when the process ends.
    while (m_process.waitForReadyRead(30000)) {
        output += m_process.readAllStandardOutput();
        const auto match = listening.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            m_baseUrl = match.captured(1);
            return true;
        }
    }
    *error = QStringLiteral("the server did not start: ") + QString::fromUtf8(m_process.readAllStandardError());
    return false;
}

void TestServer::pause()
{
    // processId is 0 once the process has stopped, so no signal is sent then.
    if (m_process.processId() > 0)
        ::kill(pid_t(m_process.processId()), SIGSTOP);
}

void TestServer::resume()
{
    if (m_process.processId() > 0)
        ::kill(pid_t(m_process.processId()), SIGCONT);
}
