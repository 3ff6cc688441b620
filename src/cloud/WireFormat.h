#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>

namespace tw::cloud {

// JSON as it goes over the wire. Ordered, so that key order the backend sends (skill input
// schemas, calendar events) is kept when the JSON is passed on.
using Json = nlohmann::ordered_json;

// Thrown while reading a backend answer whose JSON has the wrong shape. The calls catch it at
// their boundary and fail with a parse `CallError`; it never leaves the client.
class WireFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Readers for fields of backend answers. An absent or null field reads as empty (or the
// fallback); a field of the wrong type is a WireFormatError naming the field.
namespace wire {

const Json &object(const Json &value, const char *what);
const Json &array(const Json &value, const char *what);
// The array under `key` of an object; absent or null reads as an empty array.
const Json &arrayField(const Json &object, const char *key);

QString text(const Json &object, const char *key);
std::optional<QString> optionalText(const Json &object, const char *key);
QString requiredText(const Json &object, const char *key);
bool boolean(const Json &object, const char *key, bool fallback = false);
std::optional<bool> optionalBoolean(const Json &object, const char *key);
qint64 integer(const Json &object, const char *key, qint64 fallback = 0);
std::optional<qint64> optionalInteger(const Json &object, const char *key);
double number(const Json &object, const char *key, double fallback = 0);
std::optional<QStringList> optionalTextList(const Json &object, const char *key);

// Every element of a JSON array read with `read`.
template <typename T, typename Read> QList<T> listOf(const Json &value, const char *what, Read read)
{
    QList<T> items;
    for (const Json &item : array(value, what))
        items.append(read(item));
    return items;
}

// Text between QString and the UTF-8 strings the JSON library holds.
inline std::string utf8(const QString &text)
{
    return text.toStdString();
}
inline QString fromUtf8(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace wire
} // namespace tw::cloud
