#pragma once

#include "ycrdt/Any.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace ycrdt {

using Bytes = std::vector<uint8_t>;

// The lib0 binary encoding that Yjs and its protocols use: variable-length integers (7 bits per byte),
// length-prefixed UTF-8 strings and byte arrays, big-endian floats and the tagged "any" values.
class Encoder {
public:
    void writeUint8(uint8_t v) { m_buf.push_back(v); }
    void writeVarUint(uint64_t v)
    {
        while (v > 0x7F) {
            m_buf.push_back(uint8_t(0x80 | (v & 0x7F)));
            v >>= 7;
        }
        m_buf.push_back(uint8_t(v));
    }
    // Signed integer with the sign in the first byte; negative zero keeps its sign, as in lib0.
    void writeVarInt(double v);
    void writeVarString(std::string_view utf8)
    {
        writeVarUint(utf8.size());
        m_buf.insert(m_buf.end(), utf8.begin(), utf8.end());
    }
    void writeVarString(std::u16string_view utf16);
    void writeVarUint8Array(const uint8_t *data, size_t size)
    {
        writeVarUint(size);
        m_buf.insert(m_buf.end(), data, data + size);
    }
    void writeVarUint8Array(const Bytes &b) { writeVarUint8Array(b.data(), b.size()); }
    void writeRaw(const uint8_t *data, size_t size) { m_buf.insert(m_buf.end(), data, data + size); }
    void writeFloat32(float v);
    void writeFloat64(double v);
    void writeBigInt64(int64_t v);
    void writeAny(const Any &v);

    const Bytes &data() const { return m_buf; }
    Bytes take() { return std::move(m_buf); }
    size_t size() const { return m_buf.size(); }

private:
    Bytes m_buf;
};

} // namespace ycrdt
