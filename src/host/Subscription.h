#pragma once

#include <QMetaObject>
#include <QObject>

#include <utility>

namespace tw::host {

// An unsubscribe handle for a notification: unsubscribe() or destroying the handle ends it.
// Move-only, so exactly one owner decides when the notifications stop.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(QMetaObject::Connection connection)
        : m_connection(std::move(connection))
    {
    }
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;
    Subscription(Subscription &&other) noexcept
        : m_connection(std::exchange(other.m_connection, {}))
    {
    }
    Subscription &operator=(Subscription &&other) noexcept
    {
        if (this != &other) {
            unsubscribe();
            m_connection = std::exchange(other.m_connection, {});
        }
        return *this;
    }
    ~Subscription() { unsubscribe(); }

    void unsubscribe() { QObject::disconnect(m_connection); }
    bool isActive() const { return static_cast<bool>(m_connection); }

private:
    QMetaObject::Connection m_connection;
};

} // namespace tw::host
