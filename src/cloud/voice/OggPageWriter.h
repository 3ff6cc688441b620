#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace tw::cloud::voice {

// Writes one logical Ogg bitstream page by page: packets are gathered into the page being filled
// until endPage() (or until a packet would not fit its 255 lacing values), and every page gets
// its sequence number, granule position, flags and CRC. A packet never spans two pages. The first
// page is marked as the beginning of the stream; endPage(true) marks the end.
class OggPageWriter {
public:
    explicit OggPageWriter(std::uint32_t serial);

    // `granule` is the stream position once this packet is decoded (codec-defined units).
    void addPacket(const QByteArray &packet, std::int64_t granule);
    // Closes the page being filled; nothing happens when it holds no packet.
    void endPage(bool lastPage = false);
    // The bytes of the pages closed since the last call.
    QByteArray takeBytes();

    std::uint32_t pagesWritten() const { return m_sequence; }

    // The page checksum: CRC-32 with polynomial 0x04C11DB7, initial value 0, no reflection and no
    // final inversion, taken over the whole page with its checksum field zeroed.
    static std::uint32_t checksum(const char *data, qsizetype size);

private:
    std::uint32_t m_serial;
    std::uint32_t m_sequence = 0;
    QByteArray m_body;
    QList<std::uint8_t> m_lacing;
    std::int64_t m_granule = 0;
    bool m_ended = false;
    QByteArray m_out;
};

} // namespace tw::cloud::voice
