#pragma once

#include "http/HttpRequest.h"
#include "http/HttpResponse.h"
#include "http/Result.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tw::server {

// Reading JSON request bodies: a size limit, a parse, and typed field access that turns every
// wrong type into a 400 naming the field.
class JsonBody {
public:
    static constexpr qsizetype kMaxBytes = 1024 * 1024;

    enum class Empty { Refused, IsObject };

    // The body as a JSON object. Over 1 MiB fails with 413; malformed JSON or another JSON
    // type fails with 400. An empty body reads as an empty object with Empty::IsObject.
    static Result<Json> object(const HttpRequest &request, Empty empty = Empty::Refused);
};

enum class Need { Required, Optional };

// Collects the first type or presence error while fields are read, so a handler reads all its
// fields and checks once. A JSON null counts as absent.
class FieldReader {
public:
    explicit FieldReader(const Json &object)
        : m_object(object)
    {
    }

    bool has(const char *key) const;
    std::optional<std::string> string(const char *key, Need need);
    std::optional<std::int64_t> integer(const char *key, Need need);
    std::optional<bool> boolean(const char *key, Need need);

    bool ok() const { return m_error.empty(); }
    HttpResponse failure() const { return HttpResponse::error(400, m_error); }

private:
    const Json *field(const char *key, Need need);
    void fail(const std::string &message);

    const Json &m_object;
    std::string m_error;
};

} // namespace tw::server
