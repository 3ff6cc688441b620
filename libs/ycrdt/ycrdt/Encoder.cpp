/*
 * Implements the Encoder writers that are not inline: signed varints, UTF-16 strings written as
 * UTF-8, big-endian floats and 64-bit integers, and the tagged any values, where a number takes
 * the smallest exact form it fits.
 */
#include "ycrdt/Encoder.h"

#include "ycrdt/Unicode.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace ycrdt {

void Encoder::writeVarInt(double num)
{
    bool negative = std::signbit(num);
    double a = std::fabs(num);
    uint64_t n = uint64_t(a);
    // The first byte holds a continuation bit, the sign bit and 6 value bits; later bytes hold 7
    // bits each. A fraction is cut off by the cast. Example: -5 gives 0x45; 100 gives 0xA4 then
    // 0x01.
    m_buf.push_back(uint8_t((n > 0x3F ? 0x80 : 0) | (negative ? 0x40 : 0) | (n & 0x3F)));
    n >>= 6;
    while (n > 0) {
        m_buf.push_back(uint8_t((n > 0x7F ? 0x80 : 0) | (n & 0x7F)));
        n >>= 7;
    }
}

void Encoder::writeVarString(std::u16string_view utf16)
{
    // Most text is ASCII: write it straight into the buffer without an intermediate string.
    bool ascii = true;
    for (char16_t c : utf16) {
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    }
    // The count written is the number of UTF-16 units, which equals the UTF-8 byte count only
    // because every unit here is below 0x80.
    if (ascii) {
        writeVarUint(utf16.size());
        size_t at = m_buf.size();
        m_buf.resize(at + utf16.size());
        for (size_t i = 0; i < utf16.size(); ++i)
            m_buf[at + i] = uint8_t(utf16[i]);
        return;
    }
    // Other text is converted first, so that the UTF-8 overload prefixes the byte count, not the
    // unit count.
    std::string s;
    appendUtf16AsUtf8(s, utf16);
    writeVarString(std::string_view(s));
}

void Encoder::writeFloat32(float v)
{
    uint32_t bits = std::bit_cast<uint32_t>(v);
    // Most significant byte first: i = 3 writes bits >> 24.
    for (int i = 3; i >= 0; --i)
        m_buf.push_back(uint8_t(bits >> (i * 8)));
}

void Encoder::writeFloat64(double v)
{
    uint64_t bits = std::bit_cast<uint64_t>(v);
    for (int i = 7; i >= 0; --i)
        m_buf.push_back(uint8_t(bits >> (i * 8)));
}

void Encoder::writeBigInt64(int64_t v)
{
    // The two's complement pattern is written as is, so -1 becomes eight 0xFF bytes.
    uint64_t bits = uint64_t(v);
    for (int i = 7; i >= 0; --i)
        m_buf.push_back(uint8_t(bits >> (i * 8)));
}

void Encoder::writeAny(const Any &v)
{
    // Each kind starts with its own tag byte, counting down from 127 for undefined to 116 for
    // binary.
    switch (v.kind()) {
    case Any::Kind::Undefined:
        writeUint8(127);
        break;
    case Any::Kind::Null:
        writeUint8(126);
        break;
    case Any::Kind::Number: {
        double d = v.toNumber();
        // Whole numbers within 31 bits take tag 125 and a varint, e.g. 3.0 gives 125, 0x03.
        // Negative zero also lands here and keeps its sign bit.
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) <= 0x7FFFFFFF) {
            writeUint8(125);
            writeVarInt(d);
        } else if (std::isnan(d) || double(float(d)) == d) {
            // NaN round-trips through float32 as NaN; lib0's comparison fails for it, so it takes float64.
            if (std::isnan(d)) {
                writeUint8(123);
                writeFloat64(d);
            } else {
                writeUint8(124);
                writeFloat32(float(d));
            }
        } else {
            writeUint8(123);
            writeFloat64(d);
        }
        break;
    }
    case Any::Kind::BigInt:
        writeUint8(122);
        writeBigInt64(v.toBigInt());
        break;
    case Any::Kind::Bool:
        writeUint8(v.toBool() ? 120 : 121);
        break;
    case Any::Kind::String:
        writeUint8(119);
        writeVarString(std::string_view(v.toString()));
        break;
    case Any::Kind::Object: {
        writeUint8(118);
        const auto &o = v.toObject();
        writeVarUint(o.size());
        for (const auto &[k, e] : o) {
            writeVarString(std::string_view(k));
            writeAny(e);
        }
        break;
    }
    case Any::Kind::Array: {
        writeUint8(117);
        const auto &a = v.toArray();
        writeVarUint(a.size());
        for (const auto &e : a)
            writeAny(e);
        break;
    }
    case Any::Kind::Binary:
        writeUint8(116);
        writeVarUint8Array(v.toBinary());
        break;
    }
}

} // namespace ycrdt
