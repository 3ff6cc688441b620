#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A real tarnwick-server started for one test: a free loopback port, its own data folder and the
// development routes (a token-guarded clock the tests move), stopped
// with SIGTERM when the object goes (and with the test process, should that die first). Every
// test that talks to the server starts it through this one harness.
class ServerProcess {
public:
    // `extraArguments` go after the listen addresses, data folder and "--dev".
    explicit ServerProcess(QStringList extraArguments = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    // Starts and waits for the start-up line; false with the server's output in `error`. `port`
    // 0 takes a free one; a port given again brings a stopped server back where clients expect it.
    // `roomsPort` is the same for the collaboration rooms' listener.
    bool start(QString *error, quint16 port = 0, quint16 roomsPort = 0);
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    // Sends SIGTERM and waits; true when the process ended on its own with exit code 0.
    bool stop();
    // Kills the process at once (SIGKILL), as a crash or power loss would; the data folder stays
    // and start() runs a new server on it.
    void kill();
    qint64 processId() const { return m_process.processId(); }
    // Stops and resumes the process: requests made meanwhile wait for their answers.
    void pause();
    void resume();

    // "http://127.0.0.1:<port>"
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    quint16 port() const { return m_port; }
    // The rooms' listener: "ws://127.0.0.1:<port>" and its port.
    QString roomsUrl() const { return QStringLiteral("ws://127.0.0.1:%1").arg(m_roomsPort); }
    quint16 roomsPort() const { return m_roomsPort; }
    QString dataDir() const { return m_data.path(); }

private:
    QStringList m_extraArguments;
    QTemporaryDir m_data;
    QProcess m_process;
    quint16 m_port = 0;
    quint16 m_roomsPort = 0;
};
