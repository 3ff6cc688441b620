/*
 * Reads lib0-encoded values from a byte range by moving m_pos toward m_end. Each reader checks the
 * bounds first and throws DecodeError instead of reading past the end. Variable-length integers
 * are built from seven-bit groups, least significant group first. Strings and byte arrays are a
 * varuint length followed by that many bytes. Fixed-width floats and 64-bit integers are
 * big-endian. readAny reads a one-byte tag, dispatches on it, and recurses into objects and arrays
 * with a depth limit.
 */
#include "ycrdt/Decoder.h"

#include "ycrdt/Error.h"
#include "ycrdt/Unicode.h"

#include <bit>

namespace ycrdt {

uint8_t Decoder::readUint8()
{
    if (m_pos >= m_end)
        throw DecodeError("unexpected end of data");
    return *m_pos++;
}

// Each byte carries seven value bits, and a byte below 0x80 ends the number. Example: bytes 0xAC
// 0x02 give 0x2C | (2 << 7) = 300.
uint64_t Decoder::readVarUint()
{
    uint64_t num = 0;
    int shift = 0;
    while (m_pos < m_end) {
        uint8_t r = *m_pos++;
        if (shift > 49 && (r & 0x7F) >> (53 - shift) != 0)
            throw DecodeError("integer out of range");
        num |= uint64_t(r & 0x7F) << shift;
        if (r < 0x80)
            return num;
        shift += 7;
        // After the eighth byte shift reaches 56, so a continuation bit there throws instead of
        // starting another group.
        if (shift > 53)
            throw DecodeError("integer out of range");
    }
    throw DecodeError("unexpected end of data");
}

// The first byte holds the continuation bit (0x80), the sign (0x40) and six value bits. Later
// bytes carry seven bits each, as in readVarUint. Example: the single byte 0x45 gives -5. The sign
// is applied after conversion to double, so a set sign bit with magnitude 0 yields -0.0.
double Decoder::readVarInt()
{
    uint8_t r = readUint8();
    uint64_t num = r & 0x3F;
    bool negative = (r & 0x40) != 0;
    int shift = 6;
    if (r & 0x80) {
        while (true) {
            r = readUint8();
            if (shift > 49 && (r & 0x7F) >> (53 - shift) != 0)
                throw DecodeError("integer out of range");
            num |= uint64_t(r & 0x7F) << shift;
            if (r < 0x80)
                break;
            shift += 7;
            if (shift > 53)
                throw DecodeError("integer out of range");
        }
    }
    double d = double(num);
    return negative ? -d : d;
}

// Returns a pointer into the caller's buffer, not a copy, so it is usable only while that buffer
// lives.
const uint8_t *Decoder::readRaw(size_t n)
{
    if (n > remaining())
        throw DecodeError("declared length exceeds the data");
    const uint8_t *p = m_pos;
    m_pos += n;
    return p;
}

std::string_view Decoder::readVarBytesView()
{
    uint64_t len = readVarUint();
    // The 64-bit length is checked before the cast to size_t, so it cannot be truncated on a
    // narrower size_t before readRaw checks it again.
    if (len > remaining())
        throw DecodeError("declared length exceeds the data");
    const uint8_t *p = readRaw(size_t(len));
    return std::string_view(reinterpret_cast<const char *>(p), size_t(len));
}

std::string Decoder::readVarString()
{
    return sanitizeUtf8(readVarBytesView());
}

std::u16string Decoder::readVarString16()
{
    return utf8ToUtf16(readVarBytesView());
}

Bytes Decoder::readVarUint8Array()
{
    auto v = readVarBytesView();
    return Bytes(v.begin(), v.end());
}

float Decoder::readFloat32()
{
    const uint8_t *p = readRaw(4);
    // Big-endian: p[0] is the most significant byte. bit_cast reinterprets the bits with no
    // numeric conversion.
    uint32_t bits = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    return std::bit_cast<float>(bits);
}

double Decoder::readFloat64()
{
    const uint8_t *p = readRaw(8);
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | p[i];
    return std::bit_cast<double>(bits);
}

int64_t Decoder::readBigInt64()
{
    const uint8_t *p = readRaw(8);
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | p[i];
    // The conversion to signed is two's complement, so a first byte of 0x80 or above gives a
    // negative value.
    return int64_t(bits);
}

Any Decoder::readAny(int depth)
{
    // Bounds recursion: objects or arrays nested more than 256 levels deep throw before another
    // level is read.
    if (depth > 256)
        throw DecodeError("value nested too deeply");
    uint8_t tag = readUint8();
    switch (tag) {
    // Tag 127 gives an empty Any, which is distinct from tag 126 holding null.
    case 127:
        return Any();
    case 126:
        return Any(nullptr);
    case 125:
        return Any(readVarInt());
    case 124:
        return Any(double(readFloat32()));
    case 123:
        return Any(readFloat64());
    case 122:
        return Any::bigint(readBigInt64());
    case 121:
        return Any(false);
    case 120:
        return Any(true);
    case 119:
        return Any(readVarString());
    case 118: {
        uint64_t len = readVarUint();
        // Each entry needs at least one byte, so a count above the remaining bytes is rejected
        // before reserve allocates for it.
        if (len > remaining())
            throw DecodeError("declared length exceeds the data");
        Any::ObjectT entries;
        entries.reserve(size_t(len));
        for (uint64_t i = 0; i < len; ++i) {
            std::string key = readVarString();
            Any value = readAny(depth + 1);
            // A repeated key overwrites the earlier value in place and keeps the position of its
            // first occurrence. Example: keys a, b, a yield [a: third value, b].
            bool replaced = false;
            for (auto &[k, v] : entries) {
                if (k == key) {
                    v = value;
                    replaced = true;
                    break;
                }
            }
            if (!replaced)
                entries.emplace_back(std::move(key), std::move(value));
        }
        return Any(std::move(entries));
    }
    case 117: {
        uint64_t len = readVarUint();
        if (len > remaining())
            throw DecodeError("declared length exceeds the data");
        Any::ArrayT items;
        items.reserve(size_t(len));
        for (uint64_t i = 0; i < len; ++i)
            items.push_back(readAny(depth + 1));
        return Any(std::move(items));
    }
    case 116:
        return Any(readVarUint8Array());
    default:
        throw DecodeError("unknown value type");
    }
}

} // namespace ycrdt
