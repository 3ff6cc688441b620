#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QTimer>

namespace tw::cloud {
class IdentityClient;
}

namespace tw::frame {

// What the window shows while the identity client loads: nothing for the first second (a quick
// answer never flashes a spinner), then the spinner, and after a few seconds without an answer
// "Can't reach the server — retrying" with "Retry now". A retry also starts at once when the
// system reports the network back.
class ConnectingViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application context")
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
public:
    enum class Phase { Blank, Spinner, Retrying };
    Q_ENUM(Phase)

    static constexpr int spinnerAfterMs = 1000;
    static constexpr int retryingAfterMs = 4000;

    explicit ConnectingViewModel(cloud::IdentityClient &identity, QObject *parent = nullptr);

    // Starts the clock; called when the identity client starts loading.
    void start();
    Phase phase() const { return m_phase; }

    Q_INVOKABLE void retryNow();

signals:
    void phaseChanged();

private:
    void setPhase(Phase phase);
    void followNetwork();

    cloud::IdentityClient &m_identity;
    Phase m_phase = Phase::Blank;
    QTimer m_spinnerTimer;
    QTimer m_retryingTimer;
};

} // namespace tw::frame
