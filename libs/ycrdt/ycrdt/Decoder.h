#pragma once

#include "ycrdt/Any.h"
#include "ycrdt/Encoder.h"

#include <cstdint>
#include <string>

namespace ycrdt {

// Reads the lib0 encoding. Every read is bounds-checked and throws DecodeError on truncated or malformed
// input; integers above 2^53 - 1 (JavaScript's safe range) are rejected as lib0 does.
class Decoder {
public:
    Decoder(const uint8_t *data, size_t size)
        : m_pos(data)
        , m_end(data + size)
    {
    }
    explicit Decoder(const Bytes &b)
        : Decoder(b.data(), b.size())
    {
    }

    static constexpr uint64_t MaxSafeInteger = (uint64_t(1) << 53) - 1;

    bool hasContent() const { return m_pos < m_end; }
    size_t remaining() const { return size_t(m_end - m_pos); }

    uint8_t readUint8();
    uint64_t readVarUint();
    double readVarInt();
    std::string readVarString();
    std::u16string readVarString16();
    Bytes readVarUint8Array();
    const uint8_t *readRaw(size_t n);
    float readFloat32();
    double readFloat64();
    int64_t readBigInt64();
    Any readAny() { return readAny(0); }

private:
    Any readAny(int depth);
    std::string_view readVarBytesView();

    const uint8_t *m_pos;
    const uint8_t *m_end;
};

} // namespace ycrdt
