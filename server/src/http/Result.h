#pragma once

#include "http/HttpResponse.h"

#include <utility>
#include <variant>

namespace tw::server {

// A value, or the answer that explains why there is none (a 400, a 404, ...). Handlers return
// the failure as it is: `if (!body) return body.failure();`.
template <typename T> class Result {
public:
    Result(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    {
    }
    Result(HttpResponse failure)
        : m_state(std::in_place_index<1>, std::move(failure))
    {
    }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T &operator*() { return std::get<0>(m_state); }
    const T &operator*() const { return std::get<0>(m_state); }
    T *operator->() { return &std::get<0>(m_state); }
    const T *operator->() const { return &std::get<0>(m_state); }

    const HttpResponse &failure() const { return std::get<1>(m_state); }

private:
    std::variant<T, HttpResponse> m_state;
};

} // namespace tw::server
