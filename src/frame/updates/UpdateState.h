#pragma once

#include "frame/updates/UpdateHost.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace tw::frame {

// The update state of this run and its banner: one automatic check shortly after the main layout
// first appears; when a newer release exists the banner offers it, and "Update & Restart"
// downloads it with a percentage, installs it and restarts. Lives as long as the application.
class UpdateState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application context")
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(QString version READ version NOTIFY changed)
    Q_PROPERTY(QString notes READ notes NOTIFY changed)
    Q_PROPERTY(int percent READ percent NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool bannerVisible READ bannerVisible NOTIFY changed)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed)

public:
    enum class Phase { Idle, Available, Downloading, Ready, Error };
    Q_ENUM(Phase)

    static constexpr int kCheckDelayMs = 3000;

    explicit UpdateState(UpdateHost &host, QObject *parent = nullptr);

    Phase phase() const { return m_phase; }
    QString version() const { return m_version; }
    QString notes() const { return m_notes; }
    int percent() const { return m_percent; }
    QString message() const { return m_message; }
    bool bannerVisible() const;
    QString bannerText() const;

    // Called each time the main layout appears: the first time, the check runs 3000 ms later.
    void layoutShown();
    // The check itself: a release found makes the phase "available"; nothing found or a failure
    // changes nothing and shows nothing.
    void checkNow();

    // "Update & Restart": only while a release is available.
    Q_INVOKABLE void install();
    // "Later" and "Dismiss": the banner goes until the next start.
    Q_INVOKABLE void dismiss();

signals:
    void changed();

private:
    void fail(const QString &message);
    void setPhase(Phase phase);

    UpdateHost &m_host;
    QTimer m_checkTimer;
    bool m_checkScheduled = false;
    bool m_installing = false;
    Phase m_phase = Phase::Idle;
    QString m_version;
    QString m_notes;
    int m_percent = 0;
    QString m_message;
};

} // namespace tw::frame
