#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A tarnwick-server started for one test: a free loopback port, its own data folder and the
// development routes, stopped with SIGTERM when the object goes.
class ServerProcess {
public:
    explicit ServerProcess(QStringList extraArguments = {});
    ~ServerProcess();

    // Starts and waits for the start-up line; false with the server's output on failure.
    bool start(QString *error);
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    // Sends SIGTERM and waits; true when the process ended on its own with exit code 0.
    bool stop();

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    QString dataDir() const { return m_data.path(); }

private:
    QStringList m_extraArguments;
    QTemporaryDir m_data;
    QProcess m_process;
    quint16 m_port = 0;
};
