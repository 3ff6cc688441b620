/*
 * Implements the non-inline parts of Any: the constructors that put compound values into shared,
 * read-only storage, typed accessors that fall back to a static empty value when the kind does not
 * match, deep and strict equality, number formatting in the JavaScript style, and a JSON writer
 * and parser. toJson hands the value to writeJson, which recurses through arrays and objects and
 * formats numbers with jsNumberToString. fromJson runs a JsonParser over the text; the parser
 * descends through parseValue with a depth counter and throws DecodeError at the first malformed
 * input. Strings read from JSON pass through sanitizeUtf8 before they become values.
 */
#include "ycrdt/Any.h"

#include "ycrdt/Error.h"
#include "ycrdt/Unicode.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ycrdt {

// Compound values are moved into a shared_ptr to const. Copies of an Any therefore share one
// instance, and that shared instance is what strictEquals compares by identity.
Any::Any(std::string s)
    : m_kind(Kind::String)
    , m_data(std::make_shared<const std::string>(std::move(s)))
{
}
Any::Any(ArrayT a)
    : m_kind(Kind::Array)
    , m_data(std::make_shared<const ArrayT>(std::move(a)))
{
}
Any::Any(ObjectT o)
    : m_kind(Kind::Object)
    , m_data(std::make_shared<const ObjectT>(std::move(o)))
{
}
Any::Any(BinaryT b)
    : m_kind(Kind::Binary)
    , m_data(std::make_shared<const BinaryT>(std::move(b)))
{
}

// m_bigint shares a union with m_number, so only toBigInt is meaningful for a value built here.
Any Any::bigint(int64_t v)
{
    Any a;
    a.m_kind = Kind::BigInt;
    a.m_bigint = v;
    return a;
}

// Entries are copied in the given order, and duplicate keys are not merged; operator[] then finds
// the first of them.
Any Any::object(std::initializer_list<std::pair<std::string, Any>> entries)
{
    return Any(ObjectT(entries));
}

// On a kind mismatch the accessor returns a reference to a function-local static empty value,
// never a null or dangling one. For example, Any().toString() yields an empty string.
const std::string &Any::toString() const
{
    static const std::string empty;
    return m_kind == Kind::String ? *static_cast<const std::string *>(m_data.get()) : empty;
}

const Any::ArrayT &Any::toArray() const
{
    static const ArrayT empty;
    return m_kind == Kind::Array ? *static_cast<const ArrayT *>(m_data.get()) : empty;
}

const Any::ObjectT &Any::toObject() const
{
    static const ObjectT empty;
    return m_kind == Kind::Object ? *static_cast<const ObjectT *>(m_data.get()) : empty;
}

const Any::BinaryT &Any::toBinary() const
{
    static const BinaryT empty;
    return m_kind == Kind::Binary ? *static_cast<const BinaryT *>(m_data.get()) : empty;
}

// Scans the entries linearly in insertion order and returns the first match. A non-object reads as
// an empty object, so the result is the static undefined.
const Any &Any::operator[](std::string_view key) const
{
    static const Any undefined = Any();
    for (const auto &[k, v] : toObject()) {
        if (k == key)
            return v;
    }
    return undefined;
}

// Arrays, objects and binaries compare by the pointer in m_data, so they are equal only when one
// was copied from the other. Every other kind falls back to deep ==.
bool strictEquals(const Any &a, const Any &b)
{
    switch (a.m_kind) {
    case Any::Kind::Array:
    case Any::Kind::Object:
    case Any::Kind::Binary:
        return a.m_kind == b.m_kind && a.m_data == b.m_data;
    default:
        return a == b;
    }
}

bool operator==(const Any &a, const Any &b)
{
    // A kind mismatch is never equal, so a Number 1 and a BigInt 1 differ.
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
    case Any::Kind::Undefined:
    case Any::Kind::Null:
        return true;
    case Any::Kind::Bool:
        return a.m_bool == b.m_bool;
    case Any::Kind::Number:
        // Plain double comparison: NaN never equals itself, and 0 equals -0.
        return a.m_number == b.m_number;
    case Any::Kind::BigInt:
        return a.m_bigint == b.m_bigint;
    case Any::Kind::String:
        return a.toString() == b.toString();
    case Any::Kind::Array:
        return a.toArray() == b.toArray();
    case Any::Kind::Object: {
        // Key order does not matter for equality, as in a deep comparison of JavaScript objects.
        const auto &x = a.toObject();
        const auto &y = b.toObject();
        // With equal sizes, every key of x must also be found in b. A key that is missing from b
        // reads as undefined through b[k].
        if (x.size() != y.size())
            return false;
        for (const auto &[k, v] : x) {
            if (!(b[k] == v))
                return false;
        }
        return true;
    }
    case Any::Kind::Binary:
        return a.toBinary() == b.toBinary();
    }
    return false;
}

std::string jsNumberToString(double d)
{
    if (std::isnan(d))
        return "NaN";
    if (std::isinf(d))
        return d > 0 ? "Infinity" : "-Infinity";
    // This check also catches -0, which prints as "0" as it does in JavaScript.
    if (d == 0)
        return "0";
    std::string out;
    if (d < 0) {
        out = "-";
        d = -d;
    }
    // Shortest round-trip digits in scientific form: "d.ddde±x".
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    auto ePos = sci.find('e');
    std::string digits;
    for (size_t i = 0; i < ePos; ++i) {
        if (sci[i] != '.')
            digits += sci[i];
    }
    // Example: for 0.000001, "1e-06" gives exp=-6 and n=-5, so the third branch builds "0."
    // followed by five zeros and "1".
    int exp = std::stoi(sci.substr(ePos + 1));
    int k = int(digits.size());
    int n = exp + 1; // position of the decimal point relative to the digits
    // An integer-valued number with n up to 21 is padded with zeros; for example, "1e+02" gives
    // "1" plus "00", which is "100".
    if (k <= n && n <= 21) {
        out += digits + std::string(size_t(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, size_t(n)) + "." + digits.substr(size_t(n));
    } else if (-6 < n && n <= 0) {
        out += "0." + std::string(size_t(-n), '0') + digits;
    } else {
        // The exponent form keeps one digit before the point. For example, 1e21 has n=22 and
        // prints "1e+21", and 1e-7 has n=-6 and prints "1e-7".
        out += digits.substr(0, 1);
        if (k > 1)
            out += "." + digits.substr(1);
        out += "e";
        out += (n - 1 >= 0) ? "+" : "-";
        out += std::to_string(std::abs(n - 1));
    }
    return out;
}

namespace {

void writeJsonString(std::string &out, const std::string &s)
{
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
}

// inArray decides how undefined is written: inside an array it becomes null as in JSON.stringify,
// and at the top level it becomes "undefined". Object members whose value is undefined are skipped
// entirely.
void writeJson(std::string &out, const Any &v, bool inArray)
{
    switch (v.kind()) {
    case Any::Kind::Undefined:
        out += inArray ? "null" : "undefined";
        break;
    case Any::Kind::Null:
        out += "null";
        break;
    case Any::Kind::Bool:
        out += v.toBool() ? "true" : "false";
        break;
    case Any::Kind::Number:
        // NaN and the infinities are written as null, as JSON.stringify writes them.
        out += std::isfinite(v.toNumber()) ? jsNumberToString(v.toNumber()) : "null";
        break;
    case Any::Kind::BigInt:
        // JSON.stringify refuses bigints; writing the digits is the useful choice.
        out += std::to_string(v.toBigInt());
        break;
    case Any::Kind::String:
        writeJsonString(out, v.toString());
        break;
    case Any::Kind::Array: {
        out += '[';
        bool first = true;
        for (const auto &e : v.toArray()) {
            if (!first)
                out += ',';
            first = false;
            writeJson(out, e, true);
        }
        out += ']';
        break;
    }
    case Any::Kind::Object: {
        out += '{';
        bool first = true;
        for (const auto &[k, e] : v.toObject()) {
            if (e.isUndefined())
                continue;
            if (!first)
                out += ',';
            first = false;
            writeJsonString(out, k);
            out += ':';
            writeJson(out, e, false);
        }
        out += '}';
        break;
    }
    case Any::Kind::Binary: {
        // A Uint8Array stringifies as an object of its indices.
        out += '{';
        const auto &b = v.toBinary();
        for (size_t i = 0; i < b.size(); ++i) {
            if (i)
                out += ',';
            // Example: the bytes {7, 255} are written as {"0":7,"1":255}.
            out += '"' + std::to_string(i) + "\":" + std::to_string(b[i]);
        }
        out += '}';
        break;
    }
    }
}

// Holds a string_view and a cursor, so the text must outlive the parser. Every parse method starts
// with m_pos on the first character of its construct and leaves it just past that construct.
class JsonParser {
public:
    explicit JsonParser(std::string_view s)
        : m_s(s)
    {
    }

    Any parseDocument()
    {
        // Whitespace is allowed after the value, but nothing else may follow it; for example, "1
        // x" fails with "trailing characters".
        Any v = parseValue(0);
        skipWs();
        if (m_pos != m_s.size())
            fail("trailing characters");
        return v;
    }

private:
    [[noreturn]] void fail(const char *what) { throw DecodeError(std::string("invalid JSON: ") + what); }

    void skipWs()
    {
        while (m_pos < m_s.size()
            && (m_s[m_pos] == ' ' || m_s[m_pos] == '\t' || m_s[m_pos] == '\n' || m_s[m_pos] == '\r'))
            ++m_pos;
    }

    // substr clamps at the end of the text, so a literal that runs past the end simply fails to
    // match rather than reading out of range.
    bool consume(std::string_view lit)
    {
        if (m_s.substr(m_pos, lit.size()) == lit) {
            m_pos += lit.size();
            return true;
        }
        return false;
    }

    Any parseValue(int depth)
    {
        // depth counts the enclosing containers. The limit bounds the recursion, so hostile input
        // cannot exhaust the stack.
        if (depth > 256)
            fail("nesting too deep");
        skipWs();
        if (m_pos >= m_s.size())
            fail("unexpected end");
        char c = m_s[m_pos];
        if (c == '{')
            return parseObject(depth);
        if (c == '[')
            return parseArray(depth);
        if (c == '"')
            return Any(parseString());
        // The literals are matched as prefixes. "truex" yields true here, and the stray text is
        // then rejected by the caller.
        if (consume("true"))
            return Any(true);
        if (consume("false"))
            return Any(false);
        if (consume("null"))
            return Any(nullptr);
        if (c == '-' || (c >= '0' && c <= '9'))
            return parseNumber();
        // fail is noreturn, so no return statement is needed after it.
        fail("unexpected character");
    }

    // Checks the JSON number grammar before converting: an optional minus, then either a single 0
    // or a run of digits, then an optional fraction and an optional exponent. Only that exact span
    // is handed to from_chars.
    Any parseNumber()
    {
        size_t start = m_pos;
        if (m_s[m_pos] == '-')
            ++m_pos;
        auto digits = [&] {
            size_t b = m_pos;
            while (m_pos < m_s.size() && m_s[m_pos] >= '0' && m_s[m_pos] <= '9')
                ++m_pos;
            if (b == m_pos)
                fail("bad number");
        };
        // A leading 0 takes no more integer digits. "012" parses as 0 and leaves "12" for the
        // caller to reject.
        if (m_pos < m_s.size() && m_s[m_pos] == '0')
            ++m_pos;
        else
            digits();
        if (m_pos < m_s.size() && m_s[m_pos] == '.') {
            ++m_pos;
            digits();
        }
        if (m_pos < m_s.size() && (m_s[m_pos] == 'e' || m_s[m_pos] == 'E')) {
            ++m_pos;
            if (m_pos < m_s.size() && (m_s[m_pos] == '+' || m_s[m_pos] == '-'))
                ++m_pos;
            digits();
        }
        double d = 0;
        auto res = std::from_chars(m_s.data() + start, m_s.data() + m_pos, d);
        if (res.ec == std::errc::result_out_of_range) {
            // JavaScript turns overflowing literals into ±Infinity and tiny ones into 0.
            d = std::strtod(std::string(m_s.substr(start, m_pos - start)).c_str(), nullptr);
        } else if (res.ec != std::errc()) {
            fail("bad number");
        }
        return Any(d);
    }

    // Reads exactly four hex digits of either case and advances the cursor; for example, "00e9"
    // gives 0xE9.
    unsigned hex4()
    {
        if (m_pos + 4 > m_s.size())
            fail("bad escape");
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            char c = m_s[m_pos++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= unsigned(c - 'A' + 10);
            else
                fail("bad escape");
        }
        return v;
    }

    std::string parseString()
    {
        ++m_pos; // opening quote
        std::u16string units;
        std::string out;
        auto flushUnits = [&] {
            if (!units.empty()) {
                out += utf16ToUtf8(units);
                units.clear();
            }
        };
        while (true) {
            if (m_pos >= m_s.size())
                fail("unterminated string");
            unsigned char c = static_cast<unsigned char>(m_s[m_pos++]);
            if (c == '"')
                break;
            // Raw control characters are rejected, while their escaped forms are accepted.
            if (c < 0x20)
                fail("control character in string");
            if (c != '\\') {
                flushUnits();
                out += char(c);
                continue;
            }
            if (m_pos >= m_s.size())
                fail("bad escape");
            char e = m_s[m_pos++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                flushUnits();
                out += e;
                break;
            case 'b':
                flushUnits();
                out += '\b';
                break;
            case 'f':
                flushUnits();
                out += '\f';
                break;
            case 'n':
                flushUnits();
                out += '\n';
                break;
            case 'r':
                flushUnits();
                out += '\r';
                break;
            case 't':
                flushUnits();
                out += '\t';
                break;
            case 'u':
                // Collect UTF-16 units so escaped surrogate pairs join into one character.
                units += char16_t(hex4());
                break;
            default:
                fail("bad escape");
            }
        }
        flushUnits();
        return sanitizeUtf8(out);
    }

    // Trailing commas are rejected: in "[1,]" the value after the comma starts with ']', which
    // parseValue reports as an unexpected character.
    Any parseArray(int depth)
    {
        ++m_pos;
        Any::ArrayT items;
        skipWs();
        if (consume("]"))
            return Any(std::move(items));
        while (true) {
            items.push_back(parseValue(depth + 1));
            skipWs();
            if (consume("]"))
                break;
            if (!consume(","))
                fail("expected , or ]");
        }
        return Any(std::move(items));
    }

    // Duplicate keys are found by a linear scan. For example, {"a":1,"b":2,"a":3} yields a:3
    // followed by b:2.
    Any parseObject(int depth)
    {
        ++m_pos;
        Any::ObjectT entries;
        skipWs();
        if (consume("}"))
            return Any(std::move(entries));
        while (true) {
            skipWs();
            // Keys must be strings, so "{1:2}" fails here, and so does the trailing comma in
            // {"a":1,}.
            if (m_pos >= m_s.size() || m_s[m_pos] != '"')
                fail("expected key");
            std::string key = parseString();
            skipWs();
            if (!consume(":"))
                fail("expected :");
            Any value = parseValue(depth + 1);
            bool replaced = false;
            for (auto &[k, v] : entries) {
                if (k == key) {
                    v = value; // a repeated key keeps its first position and its last value
                    replaced = true;
                    break;
                }
            }
            if (!replaced)
                entries.emplace_back(std::move(key), std::move(value));
            skipWs();
            if (consume("}"))
                break;
            if (!consume(","))
                fail("expected , or }");
        }
        return Any(std::move(entries));
    }

    std::string_view m_s;
    size_t m_pos = 0;
};

} // namespace

// At the top level undefined yields the text "undefined", not JSON.
std::string Any::toJson() const
{
    std::string out;
    writeJson(out, *this, false);
    return out;
}

Any Any::fromJson(std::string_view json)
{
    return JsonParser(json).parseDocument();
}

} // namespace ycrdt
