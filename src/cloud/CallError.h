#pragma once

#include "cloud/ApiError.h"

#include <QString>

#include <optional>
#include <utility>

namespace tw::cloud {

// Why a backend call failed: the backend's `ApiError`, a transport failure (no connection,
// refused, reset: the network layer's own message), or an answer that could not be read (a
// success body that is not JSON, or JSON of the wrong shape). Only an `ApiError` carries a
// message meant for the user; for the others callers show their own fallback text.
class CallError {
public:
    enum class Kind { Api, Transport, Parse };

    CallError() = default;
    CallError(ApiError error)
        : m_kind(Kind::Api)
        , m_message(error.message)
        , m_api(std::move(error))
    {
    }
    static CallError transport(QString message) { return CallError(Kind::Transport, std::move(message)); }
    static CallError parse(QString message) { return CallError(Kind::Parse, std::move(message)); }

    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }
    // The HTTP status of an `ApiError`, 0 for failures below HTTP.
    int status() const { return m_api ? m_api->status : 0; }
    bool isApiError() const { return m_api.has_value(); }
    const std::optional<ApiError> &apiError() const { return m_api; }

private:
    CallError(Kind kind, QString message)
        : m_kind(kind)
        , m_message(std::move(message))
    {
    }

    Kind m_kind = Kind::Transport;
    QString m_message;
    std::optional<ApiError> m_api;
};

} // namespace tw::cloud
