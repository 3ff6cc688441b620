#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace tw::cloud::sync {

// When the background sync runs, while the main window is shown: right after a key becomes
// available, 5000 ms after the last vault change (each change restarts the wait), when the
// window gains focus more than 120000 ms after the last successful sync, and every 300000 ms
// while a key is held. An attempt starts a full sync only when none of the scheduler's is in
// flight, `ready` says a sync could run, and at least 10000 ms have passed since the last
// successful one; a dropped attempt is not retried, the next trigger picks the change up.
//
// Time comes from `now` (milliseconds); the scheduler arms one timer for its nearest deadline
// and acts in poll(), which tests call after moving their own clock.
class SyncScheduler : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kChangeDelayMs = 5000;
    static constexpr qint64 kMinimumGapMs = 10000;
    static constexpr qint64 kFocusAfterMs = 120000;
    static constexpr qint64 kSweepMs = 300000;

    // `sync` starts a full sync and calls its argument once with whether it succeeded.
    using Sync = std::function<void(std::function<void(bool)>)>;

    SyncScheduler(
        std::function<qint64()> now, std::function<bool()> ready, Sync sync, QObject *parent = nullptr);

    // The main window appears or goes: nothing is armed while stopped.
    void start(bool keyHeld);
    void stop();

    void keyChanged(bool held);
    void vaultChanged();
    void windowFocused();
    // Runs whatever is due at now().
    void poll();

    bool inFlight() const { return m_inFlight; }
    std::optional<qint64> changeDeadline() const { return m_changeAt; }
    std::optional<qint64> sweepDeadline() const { return m_sweepAt; }

private:
    void attempt();
    void rearm();

    std::function<qint64()> m_now;
    std::function<bool()> m_ready;
    Sync m_sync;
    bool m_running = false;
    bool m_keyHeld = false;
    bool m_inFlight = false;
    std::optional<qint64> m_lastSuccess;
    std::optional<qint64> m_changeAt;
    std::optional<qint64> m_sweepAt;
    QTimer m_timer;
};

} // namespace tw::cloud::sync
