/*
 * Carries either a value or a readable error; the void specialisation, aliased Status, carries
 * only success or an error. Failures go through failure(), which uses a private constructor tagged
 * with an int, so a Result<QString> value is never mistaken for an error message.
 */
#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace tw::host {

// The outcome of a host operation: a value, or an error with a message a person can read.
template <typename T> class Result {
public:
    Result(T value)
        : m_value(std::move(value))
    {
    }
    static Result failure(QString message) { return Result(std::move(message), 0); }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    // On a failed result the optional is empty, so check ok() before calling value().
    const T &value() const & { return *m_value; }
    T &&value() && { return std::move(*m_value); }
    const QString &error() const { return m_error; }

private:
    Result(QString error, int)
        : m_error(std::move(error))
    {
    }
    std::optional<T> m_value;
    QString m_error;
};

template <> class Result<void> {
public:
    Result() = default;
    static Result failure(QString message)
    {
        Result r;
        r.m_failed = true;
        r.m_error = std::move(message);
        return r;
    }
    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const QString &error() const { return m_error; }

private:
    bool m_failed = false;
    QString m_error;
};

using Status = Result<void>;

} // namespace tw::host
