#pragma once

#include "cloud/CallError.h"

#include <utility>
#include <variant>

namespace tw::cloud {

// The outcome of one backend call: its value or the `CallError` that ended it. Calls hand it
// over as QFuture<Reply<T>>; the future itself is only ever cancelled when the client is
// destroyed with the call still open.
template <typename T> class Reply {
public:
    Reply()
        : m_state(CallError())
    {
    }
    Reply(T value)
        : m_state(std::in_place_index<1>, std::move(value))
    {
    }
    Reply(CallError error)
        : m_state(std::in_place_index<0>, std::move(error))
    {
    }
    Reply(ApiError error)
        : Reply(CallError(std::move(error)))
    {
    }

    bool ok() const { return m_state.index() == 1; }
    explicit operator bool() const { return ok(); }
    const T &value() const & { return std::get<1>(m_state); }
    T &&value() && { return std::get<1>(std::move(m_state)); }
    // The error of a failed call; an empty one for a call that succeeded.
    const CallError &error() const
    {
        static const CallError none;
        return ok() ? none : std::get<0>(m_state);
    }

private:
    std::variant<CallError, T> m_state;
};

// A call whose answer callers do not read: success or the error.
template <> class Reply<void> {
public:
    Reply() = default;
    Reply(CallError error)
        : m_error(std::move(error))
        , m_failed(true)
    {
    }
    Reply(ApiError error)
        : Reply(CallError(std::move(error)))
    {
    }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const CallError &error() const { return m_error; }

private:
    CallError m_error;
    bool m_failed = false;
};

} // namespace tw::cloud
