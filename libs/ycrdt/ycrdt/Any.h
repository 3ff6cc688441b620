#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ycrdt {

// A JSON-like value as JavaScript sees it: undefined, null, boolean, number (a double), bigint, string,
// array, object (keys keep their insertion order) and binary. Compound values share their storage and are
// never changed after construction, so copies are cheap.
class Any {
public:
    enum class Kind : uint8_t { Undefined, Null, Bool, Number, BigInt, String, Array, Object, Binary };
    using ArrayT = std::vector<Any>;
    using ObjectT = std::vector<std::pair<std::string, Any>>;
    using BinaryT = std::vector<uint8_t>;

    Any() = default;
    Any(std::nullptr_t)
        : m_kind(Kind::Null)
    {
    }
    Any(bool b)
        : m_kind(Kind::Bool)
        , m_bool(b)
    {
    }
    Any(double d)
        : m_kind(Kind::Number)
        , m_number(d)
    {
    }
    Any(int i)
        : m_kind(Kind::Number)
        , m_number(i)
    {
    }
    Any(int64_t i)
        : m_kind(Kind::Number)
        , m_number(double(i))
    {
    }
    Any(uint64_t i)
        : m_kind(Kind::Number)
        , m_number(double(i))
    {
    }
    Any(const char *s)
        : Any(std::string(s))
    {
    }
    Any(std::string s);
    Any(std::string_view s)
        : Any(std::string(s))
    {
    }
    Any(ArrayT a);
    Any(ObjectT o);
    Any(BinaryT b);
    static Any bigint(int64_t v);
    static Any array(std::initializer_list<Any> items) { return Any(ArrayT(items)); }
    static Any object(std::initializer_list<std::pair<std::string, Any>> entries);

    Kind kind() const { return m_kind; }
    bool isUndefined() const { return m_kind == Kind::Undefined; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isBool() const { return m_kind == Kind::Bool; }
    bool isNumber() const { return m_kind == Kind::Number; }
    bool isString() const { return m_kind == Kind::String; }
    bool isArray() const { return m_kind == Kind::Array; }
    bool isObject() const { return m_kind == Kind::Object; }
    bool isBinary() const { return m_kind == Kind::Binary; }

    bool toBool() const { return m_bool; }
    double toNumber() const { return m_number; }
    int64_t toBigInt() const { return m_bigint; }
    const std::string &toString() const;
    const ArrayT &toArray() const;
    const ObjectT &toObject() const;
    const BinaryT &toBinary() const;
    // The value of an object's key, or undefined.
    const Any &operator[](std::string_view key) const;

    // JSON.stringify's output for this value ("undefined" for undefined, as Yjs writes it).
    std::string toJson() const;
    // JSON.parse; throws DecodeError on malformed text or nesting deeper than 256.
    static Any fromJson(std::string_view json);

    // Deep equality (key order aside).
    friend bool operator==(const Any &a, const Any &b);
    // JavaScript's `===`: primitives (strings included) by value; arrays, objects and binaries are the same
    // value only when they are the same instance (copies of an Any share their instance).
    friend bool strictEquals(const Any &a, const Any &b);

private:
    Kind m_kind = Kind::Undefined;
    bool m_bool = false;
    union {
        double m_number = 0;
        int64_t m_bigint;
    };
    // Holds the string, array, object or binary, depending on the kind.
    std::shared_ptr<const void> m_data;
};

// Number formatting exactly as JavaScript's Number.prototype.toString does it.
std::string jsNumberToString(double d);

} // namespace ycrdt
