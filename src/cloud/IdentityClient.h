#pragma once

#include "host/Result.h"
#include "model/records/Clock.h"

#include <QFuture>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace tw::cloud {

class IdentityState;

// The signed-in user as the identity service reports it.
struct IdentityUser {
    QString id;
    QString firstName;
    QString lastName;
    QString primaryEmail;

    // First and last name joined by a space, either left out when blank.
    QString fullName() const;
    static std::optional<IdentityUser> fromJson(const QJsonObject &json);
};

// The client of the identity service (tarnwick-server's /auth routes): loads the saved session,
// reports whether a user is signed in and who, hands out a current access token (refreshing it
// with the session token when it runs out), and offers sign-in, sign-up, sign-out and a change of
// the user's name. Its state lives in the "__clerk" keys of IdentityState; tokens never reach a log.
//
// Requests go to the backend's base URL followed by "/clerk-proxy", or to the base URL itself
// when it contains "localhost". While the service cannot be reached at start, the client stays
// "not loaded" and tries again, waiting a little longer each time (at most 10 s); `retryNow`
// tries at once.
class IdentityClient : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY loadedChanged)
    Q_PROPERTY(bool signedIn READ isSignedIn NOTIFY userChanged)
    Q_PROPERTY(QString userId READ userId NOTIFY userChanged)
    Q_PROPERTY(QString firstName READ firstName NOTIFY userChanged)
    Q_PROPERTY(QString lastName READ lastName NOTIFY userChanged)
    Q_PROPERTY(QString fullName READ fullName NOTIFY userChanged)
    Q_PROPERTY(QString primaryEmail READ primaryEmail NOTIFY userChanged)
public:
    // The state key holding the session: {"sessionId", "sessionToken", "sessionExpiresAt"}.
    static constexpr QLatin1String sessionKey { "__clerk_client" };

    // `clock` tells when the access token has expired.
    IdentityClient(IdentityState &state, const QString &backendBaseUrl, const QString &publishableKey,
        const model::Clock &clock, QObject *parent = nullptr);

    // The address every identity request starts with.
    static QString serviceAddress(const QString &backendBaseUrl);
    const QString &address() const { return m_address; }

    // Reads the session from the state and checks it with the service; `loaded` turns true once
    // that is settled. Call once, after the saved session has been restored into the state.
    void start();

    bool isLoaded() const { return m_loaded; }
    // While not loaded and no attempt is under way: drops the wait and tries again now.
    void retryNow();
    // How long until the next automatic attempt; -1 when none is waiting.
    int retryScheduledInMs() const { return m_retryTimer.isActive() ? m_retryTimer.remainingTime() : -1; }
    bool isSignedIn() const { return m_user.has_value(); }
    const std::optional<IdentityUser> &user() const { return m_user; }
    QString userId() const { return m_user ? m_user->id : QString(); }
    QString firstName() const { return m_user ? m_user->firstName : QString(); }
    QString lastName() const { return m_user ? m_user->lastName : QString(); }
    QString fullName() const { return m_user ? m_user->fullName() : QString(); }
    QString primaryEmail() const { return m_user ? m_user->primaryEmail : QString(); }

    // Each fails with a message meant for the person at the screen.
    QFuture<host::Status> signIn(const QString &email, const QString &password);
    QFuture<host::Status> signUp(const QString &email, const QString &password);
    // Forgets the session here at once and asks the service to end it.
    QFuture<host::Status> signOut();
    // Sets the first name and, when given, the last name; a last name left out keeps its value.
    QFuture<host::Status> updateName(const QString &firstName, const std::optional<QString> &lastName);

    // A current access token, or nothing when no one is signed in or the session has ended.
    QFuture<std::optional<QString>> sessionToken();

signals:
    void loadedChanged();
    void userChanged();

private:
    struct Answer {
        int status = 0; // 0: the service was not reached
        QJsonObject body;
        QString transportError;
    };
    enum class Refresh { Ok, SessionEnded, Unreachable };

    void send(const QByteArray &method, const QString &path, const QString &bearer,
        const std::optional<QJsonObject> &body, std::function<void(const Answer &)> done);
    void load();
    void retryLoad();
    void fetchUser(std::function<void(const Answer &)> done);
    void refreshAccessToken(std::function<void(Refresh)> done);
    // Takes the session and first access token of a sign-in or sign-up answer.
    bool adoptSession(const QJsonObject &body);
    bool takeAccessToken(const QJsonObject &body);
    void endSessionLocally();
    QString storedSessionToken() const;
    void setLoaded();
    void setUser(std::optional<IdentityUser> user);
    static QString failureText(const Answer &answer);

    IdentityState &m_state;
    QString m_address;
    QString m_publishableKey;
    QNetworkAccessManager m_network;
    bool m_started = false;
    bool m_loaded = false;
    bool m_loadInFlight = false;
    int m_retryDelayMs = 1000;
    QTimer m_retryTimer;
    std::optional<IdentityUser> m_user;
    QString m_accessToken; // memory only
    qint64 m_accessExpiresMs = 0;
    const model::Clock &m_clock;
    QList<std::function<void(Refresh)>> m_refreshWaiters;
};

} // namespace tw::cloud
