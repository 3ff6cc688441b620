#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real tarnwick-server on a free loopback port with a temporary data folder, for as long as
// the object lives.
class TestServer {
public:
    TestServer();
    ~TestServer();

    bool start(QString *error);
    // "http://127.0.0.1:<port>"
    const QString &baseUrl() const { return m_baseUrl; }
    // Stops and resumes the server process: requests made meanwhile wait for their answers.
    void pause();
    void resume();

private:
    QTemporaryDir m_data;
    QProcess m_process;
    QString m_baseUrl;
};
