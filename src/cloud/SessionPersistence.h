#pragma once

#include "host/Result.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWindow;

namespace tw::host {
class Keychain;
}

namespace tw::cloud {

class IdentityState;

// Keeps the identity client's "__clerk" state across runs: restores it from the saved sign-in
// session at start, and rewrites the saved copy after every change of a "__clerk" key, every
// 5000 ms, when the window is hidden and before the application quits. A rewrite takes every
// "__clerk" entry with a non-empty value; when there is none nothing is written, so the saved copy
// keeps what it had. The saved copy is a JSON object of key → text value. Values never reach a log.
class SessionPersistence : public QObject {
    Q_OBJECT
public:
    static constexpr int saveIntervalMs = 5000;

    SessionPersistence(IdentityState &state, host::Keychain &keychain, QObject *parent = nullptr);

    // Reads the saved copy and puts each text entry into the state. Logs "[tw] clerk session
    // restored" with the number of keys, or "[tw] clerk session restore failed" with the error;
    // a missing copy logs nothing. Always resolves (to the number of keys restored).
    QFuture<int> restore();

    // Starts the rewrites: on change, on the timer, when `window` (if any) is hidden, before quit.
    void start(QWindow *window);
    // Binds the window-hidden trigger to `window` (the window may be created after start()).
    void watchWindow(QWindow *window);

    // One rewrite now; resolves when written, or at once when there was nothing to write.
    QFuture<host::Status> save();
    // A rewrite that finishes before returning, for the moment before quitting.
    void saveNow();

    // The JSON text of the entries that would be saved, or "" when none has a value.
    static QString serialise(const QMap<QString, QString> &entries);

private:
    IdentityState &m_state;
    host::Keychain &m_keychain;
    QTimer m_timer;
    QPointer<QWindow> m_window;
    QMetaObject::Connection m_windowConnection;
    bool m_started = false;
};

} // namespace tw::cloud
