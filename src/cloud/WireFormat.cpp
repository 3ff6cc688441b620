/*
 * Implements the field readers for backend JSON. Each one looks the key up through field, which
 * throws when the value is not an object and returns null for an absent or null key, then checks
 * the value's type. Optional readers map that null to nullopt, the plain ones substitute an empty
 * value or the fallback, and requiredText throws. Every shape problem becomes a WireFormatError
 * whose message names the field or the expected shape.
 */
#include "cloud/WireFormat.h"

#include <cmath>
#include <limits>
#include <string>

namespace tw::cloud::wire {

namespace {

// [[noreturn]] lets callers such as optionalInteger end on this call without a return statement.
[[noreturn]] void wrongType(const char *key, const char *expected)
{
    throw WireFormatError(
        std::string("Unexpected answer from the backend: field \"") + key + "\" is not " + expected);
}

// The field's value, or null when the object has no such field.
const Json *field(const Json &object, const char *key)
{
    if (!object.is_object())
        throw WireFormatError(
            std::string("Unexpected answer from the backend: expected an object with \"") + key + "\"");
    const auto it = object.find(key);
    // A JSON null is treated like an absent key, so {"salt": null} reads as nullopt rather than as
    // a type error.
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

} // namespace

const Json &object(const Json &value, const char *what)
{
    if (!value.is_object())
        throw WireFormatError(
            std::string("Unexpected answer from the backend: ") + what + " is not an object");
    return value;
}

const Json &array(const Json &value, const char *what)
{
    if (!value.is_array())
        throw WireFormatError(std::string("Unexpected answer from the backend: ") + what + " is not a list");
    return value;
}

const Json &arrayField(const Json &object, const char *key)
{
    // A static empty array lets the reader return a reference even when the field is absent.
    static const Json empty = Json::array();
    const Json *value = field(object, key);
    if (!value)
        return empty;
    if (!value->is_array())
        wrongType(key, "a list");
    return *value;
}

std::optional<QString> optionalText(const Json &object, const char *key)
{
    const Json *value = field(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        wrongType(key, "a text");
    return fromUtf8(value->get_ref<const std::string &>());
}

QString text(const Json &object, const char *key)
{
    return optionalText(object, key).value_or(QString());
}

QString requiredText(const Json &object, const char *key)
{
    auto value = optionalText(object, key);
    if (!value)
        throw WireFormatError(
            std::string("Unexpected answer from the backend: field \"") + key + "\" is missing");
    return *value;
}

std::optional<bool> optionalBoolean(const Json &object, const char *key)
{
    const Json *value = field(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        wrongType(key, "true or false");
    return value->get<bool>();
}

bool boolean(const Json &object, const char *key, bool fallback)
{
    return optionalBoolean(object, key).value_or(fallback);
}

std::optional<qint64> optionalInteger(const Json &object, const char *key)
{
    const Json *value = field(object, key);
    if (!value)
        return std::nullopt;
    // Signed and unsigned integers are separate JSON kinds; an unsigned value above the qint64
    // maximum would not fit and is rejected.
    if (value->is_number_integer())
        return value->get<qint64>();
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        if (number > std::uint64_t(std::numeric_limits<qint64>::max()))
            wrongType(key, "a number in range");
        return qint64(number);
    }
    // A whole number sent as a float (1024.0) is still a whole number.
    if (value->is_number_float()) {
        const double number = value->get<double>();
        // Floats count only when whole, finite and below 9e15, under the 2^53 limit where doubles
        // still hold every integer exactly: 1024.0 reads as 1024, while 1024.5 or 1e20 throw.
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 9.0e15)
            return qint64(number);
    }
    wrongType(key, "a whole number");
}

double number(const Json &object, const char *key, double fallback)
{
    const Json *value = field(object, key);
    if (!value)
        return fallback;
    // is_number covers integer, unsigned and float values, so 3 reads as 3.0.
    if (!value->is_number())
        wrongType(key, "a number");
    return value->get<double>();
}

qint64 integer(const Json &object, const char *key, qint64 fallback)
{
    return optionalInteger(object, key).value_or(fallback);
}

std::optional<QStringList> optionalTextList(const Json &object, const char *key)
{
    const Json *value = field(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_array())
        wrongType(key, "a list");
    QStringList items;
    // One non-text element fails the whole list rather than being skipped.
    for (const Json &item : *value) {
        if (!item.is_string())
            wrongType(key, "a list of texts");
        items.append(fromUtf8(item.get_ref<const std::string &>()));
    }
    return items;
}

} // namespace tw::cloud::wire
