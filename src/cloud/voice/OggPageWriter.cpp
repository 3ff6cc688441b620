/*
 * Gathers codec packets into Ogg pages and turns each closed page into bytes. addPacket appends a
 * packet's bytes to the page body and its lacing values to the segment table, first closing the
 * page when the table would pass 255 entries. endPage writes the fixed header, the segment table
 * and the body, fills in the checksum and appends the page to an output buffer, which takeBytes
 * hands over and empties. A page carries the granule of the last packet added to it, and once
 * endPage(true) has run, no later endPage call writes anything.
 */
#include "cloud/voice/OggPageWriter.h"

#include <QtEndian>

#include <array>

namespace tw::cloud::voice {

namespace {

// The segment table counts its entries in one byte, so a page holds at most 255 lacing values.
constexpr int kMaxLacing = 255;
constexpr std::uint8_t kFirstPage = 0x02;
constexpr std::uint8_t kLastPage = 0x04;

std::array<std::uint32_t, 256> makeCrcTable()
{
    std::array<std::uint32_t, 256> table {};
    for (std::uint32_t i = 0; i < 256; ++i) {
        // Table for a most-significant-bit-first CRC: the byte starts in the top eight bits and
        // the polynomial is folded in each time a set bit is shifted out of the top.
        std::uint32_t value = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x80000000u) ? (value << 1) ^ 0x04C11DB7u : value << 1;
        table[i] = value;
    }
    return table;
}

// Worked sizes: 254 bytes give 0 + 1 = 1 value; 510 bytes give 2 + 1 = 3 values (255, 255, 0).
int lacingValuesFor(qsizetype packetSize)
{
    // A packet of n bytes takes n / 255 values of 255 and one final value below 255 (possibly
    // 0), which is what tells the reader the packet ends here.
    return int(packetSize / 255) + 1;
}

} // namespace

OggPageWriter::OggPageWriter(std::uint32_t serial)
    : m_serial(serial)
{
}

std::uint32_t OggPageWriter::checksum(const char *data, qsizetype size)
{
    // Built once, on the first call, and shared by every later call.
    static const std::array<std::uint32_t, 256> table = makeCrcTable();
    std::uint32_t crc = 0;
    for (qsizetype i = 0; i < size; ++i)
        crc = (crc << 8) ^ table[((crc >> 24) ^ std::uint8_t(data[i])) & 0xFF];
    return crc;
}

void OggPageWriter::addPacket(const QByteArray &packet, std::int64_t granule)
{
    Q_ASSERT(!m_ended);
    // Example: a page holding 250 lacing values and a 1500-byte packet needing 1500 / 255 + 1 = 6
    // gives 256 > 255, so the page is closed and the packet starts the next one.
    if (m_lacing.size() + lacingValuesFor(packet.size()) > kMaxLacing)
        endPage();
    Q_ASSERT(lacingValuesFor(packet.size()) <= kMaxLacing); // codec packets are far smaller
    qsizetype left = packet.size();
    while (left >= 255) {
        m_lacing.append(255);
        left -= 255;
    }
    m_lacing.append(std::uint8_t(left));
    m_body.append(packet);
    // Overwritten by each packet, so the page ends up with the position after its last packet,
    // which is the last packet that ends on it.
    m_granule = granule;
}

void OggPageWriter::endPage(bool lastPage)
{
    // An empty page is never written, and nothing follows the page marked last.
    if (m_lacing.isEmpty() || m_ended)
        return;
    std::uint8_t flags = 0;
    // Only the page with sequence 0 carries the beginning-of-stream flag.
    if (m_sequence == 0)
        flags |= kFirstPage;
    if (lastPage) {
        flags |= kLastPage;
        m_ended = true;
    }

    QByteArray page;
    page.reserve(27 + m_lacing.size() + m_body.size());
    page.append("OggS", 4);
    page.append(char(0)); // stream structure version
    page.append(char(flags));
    char field[8];
    qToLittleEndian<std::int64_t>(m_granule, field);
    page.append(field, 8);
    qToLittleEndian<std::uint32_t>(m_serial, field);
    page.append(field, 4);
    qToLittleEndian<std::uint32_t>(m_sequence, field);
    page.append(field, 4);
    // The checksum field stays zero while the CRC is taken over the whole page, then the result is
    // written into it.
    const qsizetype checksumAt = page.size();
    page.append(4, char(0));
    page.append(char(m_lacing.size()));
    for (const std::uint8_t value : m_lacing)
        page.append(char(value));
    page.append(m_body);
    qToLittleEndian<std::uint32_t>(checksum(page.constData(), page.size()), page.data() + checksumAt);

    m_out.append(page);
    // Sequence numbers advance only for pages actually written, so they run 0, 1, 2… without gaps.
    ++m_sequence;
    m_lacing.clear();
    m_body.clear();
}

QByteArray OggPageWriter::takeBytes()
{
    QByteArray bytes;
    bytes.swap(m_out);
    return bytes;
}

} // namespace tw::cloud::voice
