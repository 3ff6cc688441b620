/*
 * Moves the "__clerk" state between IdentityState and the keychain. restore parses the saved JSON
 * object back into the state; start ties save to state changes, the timer, the window being hidden
 * and quit, and saveNow waits for that save to finish.
 */
#include "SessionPersistence.h"
#include "cloud/Log.h"

#include "IdentityState.h"
#include "host/Keychain.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWindow>

namespace tw::cloud {

SessionPersistence::SessionPersistence(IdentityState &state, host::Keychain &keychain, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_keychain(keychain)
{
    // The timer only repeats saves; it starts in start(), not here.
    m_timer.setInterval(saveIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { save(); });
}

QFuture<int> SessionPersistence::restore()
{
    return m_keychain.read().then(this, [this](const host::Result<std::optional<QString>> &saved) {
        // A keychain failure and a missing copy both resolve to 0, so callers can always continue.
        if (!saved) {
            qCWarning(lcCloud, "[tw] clerk session restore failed: %s", qPrintable(saved.error()));
            return 0;
        }
        if (!saved.value())
            return 0;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(saved.value()->toUtf8(), &error);
        if (!document.isObject()) {
            qCWarning(lcCloud, "[tw] clerk session restore failed: %s",
                qPrintable(error.error != QJsonParseError::NoError ? error.errorString()
                                                                   : QStringLiteral("not a JSON object")));
            return 0;
        }
        const QJsonObject entries = document.object();
        int count = 0;
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            // Non-text values are skipped, and setValue refuses keys outside "__clerk", so neither
            // counts toward the logged number.
            if (it.value().isString() && m_state.setValue(it.key(), it.value().toString()))
                ++count;
        }
        qCInfo(lcCloud, "[tw] clerk session restored (%d keys)", count);
        return count;
    });
}

void SessionPersistence::start(QWindow *window)
{
    // Connections are made once, so a repeated start only rebinds the window.
    if (!m_started) {
        m_started = true;
        connect(&m_state, &IdentityState::changed, this, [this] { save(); });
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { saveNow(); });
        m_timer.start();
    }
    watchWindow(window);
}

void SessionPersistence::watchWindow(QWindow *window)
{
    // Rebinding the same window keeps its connection; otherwise the old connection is dropped
    // first.
    if (m_window == window)
        return;
    disconnect(m_windowConnection);
    m_window = window;
    if (window)
        m_windowConnection = connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible)
                save();
        });
}

QString SessionPersistence::serialise(const QMap<QString, QString> &entries)
{
    QJsonObject object;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it.key().startsWith(IdentityState::keyPrefix) && !it.value().isEmpty())
            object.insert(it.key(), it.value());
    if (object.isEmpty())
        return {};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QFuture<host::Status> SessionPersistence::save()
{
    const QString text = serialise(m_state.entries());
    if (text.isEmpty())
        return QtFuture::makeReadyFuture(host::Status());
    // Errors of a rewrite are not shown; the next occasion tries again.
    return m_keychain.write(text);
}

void SessionPersistence::saveNow()
{
    QFuture<host::Status> pending = save();
    if (pending.isFinished())
        return;
    QEventLoop loop;
    // The continuation is attached before the re-check below: a write that finishes in between is
    // caught by isFinished, one that finishes later quits the loop.
    pending.then(&loop, [&loop](const host::Status &) { loop.quit(); });
    // User input is held off while waiting, so the quitting application is not driven further.
    if (!pending.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace tw::cloud
