/*
 * Parses request bodies as JSON objects and reads typed fields from them. object() returns either
 * the object or a finished error response: 413 above kMaxBytes, 400 for invalid JSON or a
 * non-object. FieldReader's getters all go through field(), which treats an absent field and null
 * alike. fail() keeps only the first problem, so a handler can read every field and then report
 * one error.
 */
#include "JsonBody.h"

namespace tw::server {

Result<Json> JsonBody::object(const HttpRequest &request, Empty empty)
{
    if (request.body.size() > kMaxBytes)
        return HttpResponse::error(413, "The request body is larger than the 1 MiB limit.");
    // A body of only whitespace counts as empty. Without Empty::IsObject it reaches the parser and
    // fails with 400.
    if (request.body.trimmed().isEmpty() && empty == Empty::IsObject)
        return Json::object();
    // With no callback and exceptions off, bad input yields a discarded value instead of a throw.
    Json value = Json::parse(request.body.constBegin(), request.body.constEnd(), nullptr, false);
    if (value.is_discarded())
        return HttpResponse::error(400, "The request body is not valid JSON.");
    if (!value.is_object())
        return HttpResponse::error(400, "The request body must be a JSON object.");
    return value;
}

bool FieldReader::has(const char *key) const
{
    const auto it = m_object.find(key);
    // A field set to null reads as absent, the same as in field().
    return it != m_object.end() && !it->is_null();
}

const Json *FieldReader::field(const char *key, Need need)
{
    const auto it = m_object.find(key);
    if (it == m_object.end() || it->is_null()) {
        if (need == Need::Required)
            fail(std::string("\"") + key + "\" is required.");
        return nullptr;
    }
    return &*it;
}

std::optional<std::string> FieldReader::string(const char *key, Need need)
{
    const Json *value = field(key, need);
    if (!value)
        return std::nullopt;
    if (!value->is_string()) {
        fail(std::string("\"") + key + "\" must be a string.");
        return std::nullopt;
    }
    return value->get<std::string>();
}

std::optional<std::int64_t> FieldReader::integer(const char *key, Need need)
{
    const Json *value = field(key, need);
    if (!value)
        return std::nullopt;
    // Only JSON integers pass: {"n": 2} is read, {"n": 2.0} fails as "must be a whole number".
    if (!value->is_number_integer()) {
        fail(std::string("\"") + key + "\" must be a whole number.");
        return std::nullopt;
    }
    return value->get<std::int64_t>();
}

std::optional<bool> FieldReader::boolean(const char *key, Need need)
{
    const Json *value = field(key, need);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean()) {
        fail(std::string("\"") + key + "\" must be true or false.");
        return std::nullopt;
    }
    return value->get<bool>();
}

void FieldReader::fail(const std::string &message)
{
    // Later failures are ignored, so the message names the first bad field read.
    if (m_error.empty())
        m_error = message;
}

} // namespace tw::server
