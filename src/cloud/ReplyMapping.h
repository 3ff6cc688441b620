#pragma once

#include "cloud/Reply.h"
#include "cloud/WireFormat.h"

#include <QFuture>

#include <optional>

namespace tw::cloud {

// Turns the JSON answer of a generic request into the typed result of an operation. `read`
// gets the parsed body; a body of the wrong shape (WireFormatError, or a JSON type error) and
// a missing body (204 where a value was expected) fail with a parse `CallError`.
template <typename T, typename Read>
QFuture<Reply<T>> mapJson(QFuture<Reply<std::optional<Json>>> call, Read read)
{
    return call.then([read](const Reply<std::optional<Json>> &reply) -> Reply<T> {
        if (!reply)
            return reply.error();
        if (!reply.value())
            return CallError::parse(QStringLiteral("Unexpected answer from the backend: no content"));
        try {
            return Reply<T>(read(*reply.value()));
        } catch (const WireFormatError &error) {
            return CallError::parse(QString::fromUtf8(error.what()));
        } catch (const Json::exception &error) {
            return CallError::parse(QString::fromUtf8(error.what()));
        }
    });
}

// For operations whose answer callers do not read: success or the error.
inline QFuture<Reply<void>> ignoreAnswer(QFuture<Reply<std::optional<Json>>> call)
{
    return call.then([](const Reply<std::optional<Json>> &reply) -> Reply<void> {
        if (!reply)
            return reply.error();
        return {};
    });
}

} // namespace tw::cloud
