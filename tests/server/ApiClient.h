#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QString>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

// What the server answered.
struct ApiReply {
    int status = 0;
    QByteArray body;
    Json json; // parsed body; null when it is not JSON
    QByteArray etag; // the ETag header, empty when none came
    std::string error() const
    {
        return json.is_object() && json.contains("error") ? json["error"].get<std::string>() : "";
    }
};

// A blocking HTTP client for tests, speaking to one server.
class ApiClient {
public:
    explicit ApiClient(QString baseUrl)
        : m_baseUrl(std::move(baseUrl))
    {
    }

    ApiReply send(const QByteArray &method, const QString &path, const QByteArray &body = {},
        const QByteArray &token = {});
    ApiReply send(const QByteArray &method, const QString &path, const Json &body, const QByteArray &token)
    {
        return send(method, path, QByteArray::fromStdString(body.dump()), token);
    }

    // The same with extra request headers (preconditions such as If-Match).
    ApiReply send(const QByteArray &method, const QString &path, const QByteArray &body,
        const QByteArray &token, const QList<std::pair<QByteArray, QByteArray>> &headers);

    // Sends the same request `count` times at once (the replies in order of sending).
    QList<ApiReply> sendTogether(const QByteArray &method, const QString &path, const Json &body, int count);

    struct Account {
        std::string userId;
        QByteArray accessToken;
        QByteArray sessionToken;
        std::string email;
    };
    // Signs a new account up (a unique address made from `name`) and returns its tokens.
    Account signUp(const QString &name, const QString &password = QStringLiteral("correct horse battery"));

    // Creates a workspace owned by `account`; returns its id.
    std::string createWorkspace(const Account &account, const std::string &name);

    // Moves the server's clock forward (development route), as an account of its own made on
    // first use. False when the server refused.
    bool advanceClock(qint64 ms);

private:
    QString m_baseUrl;
    QByteArray m_clockSession; // session token of the account that moves the clock
    QNetworkAccessManager m_network;
};

#include <QTest>

// Comparisons of JSON values (and anything a Json can be made from) inside test functions.
// Variadic so that braced JSON literals with commas can be written straight in the call.

template <typename A, typename B>
bool jsonEqual(const A &actual, const B &expected, const char *file, int line)
{
    const Json a(actual);
    const Json b(expected);
    const std::string message
        = "Compared values are not the same\n   Actual:   " + a.dump() + "\n   Expected: " + b.dump();
    return QTest::compare_helper(a == b, message.c_str(), "actual", "expected", file, line);
}

#define TW_COMPARE(...)                                                                                      \
    do {                                                                                                     \
        if (!jsonEqual(__VA_ARGS__, __FILE__, __LINE__))                                                     \
            return;                                                                                          \
    } while (false)
