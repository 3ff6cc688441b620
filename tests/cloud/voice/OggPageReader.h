#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

#include <cstdint>

// Reads an Ogg stream back into pages and packets, checking what a strict reader checks: the
// capture pattern, the version, the page CRC (against an independent bitwise computation) and
// the lacing. `problem` names the first fault found; reading stops there.
struct OggPage {
    std::uint8_t flags = 0;
    std::int64_t granule = 0;
    std::uint32_t serial = 0;
    std::uint32_t sequence = 0;
    QList<QByteArray> packets; // the packets that end on this page
    bool endsWithOpenPacket = false;
};

struct OggReading {
    QList<OggPage> pages;
    QString problem;
};

// CRC-32, polynomial 0x04C11DB7, MSB first, no initial or final inversion; bit by bit.
inline std::uint32_t oggCrcBitwise(const QByteArray &data)
{
    std::uint32_t crc = 0;
    for (const char c : data) {
        crc ^= std::uint32_t(std::uint8_t(c)) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

inline OggReading readOggPages(const QByteArray &stream)
{
    OggReading reading;
    QByteArray open; // a packet continued from the previous page
    qsizetype at = 0;
    while (at < stream.size()) {
        if (stream.size() - at < 27 || stream.mid(at, 4) != "OggS") {
            reading.problem = QStringLiteral("no page header at byte %1").arg(at);
            return reading;
        }
        const auto *head = reinterpret_cast<const uchar *>(stream.constData() + at);
        if (head[4] != 0) {
            reading.problem = QStringLiteral("version %1").arg(head[4]);
            return reading;
        }
        OggPage page;
        page.flags = head[5];
        page.granule = qFromLittleEndian<std::int64_t>(head + 6);
        page.serial = qFromLittleEndian<std::uint32_t>(head + 14);
        page.sequence = qFromLittleEndian<std::uint32_t>(head + 18);
        const std::uint32_t crc = qFromLittleEndian<std::uint32_t>(head + 22);
        const int segments = head[26];
        if (stream.size() - at < 27 + segments) {
            reading.problem = QStringLiteral("lacing cut short");
            return reading;
        }
        qsizetype bodySize = 0;
        for (int i = 0; i < segments; ++i)
            bodySize += head[27 + i];
        const qsizetype pageSize = 27 + segments + bodySize;
        if (stream.size() - at < pageSize) {
            reading.problem = QStringLiteral("page %1 cut short").arg(page.sequence);
            return reading;
        }
        QByteArray zeroed = stream.mid(at, pageSize);
        zeroed.replace(22, 4, QByteArray(4, '\0'));
        if (oggCrcBitwise(zeroed) != crc) {
            reading.problem = QStringLiteral("bad CRC on page %1").arg(page.sequence);
            return reading;
        }
        if (!(page.flags & 0x01) && !open.isEmpty()) {
            reading.problem = QStringLiteral("packet left open before page %1").arg(page.sequence);
            return reading;
        }
        qsizetype body = at + 27 + segments;
        for (int i = 0; i < segments; ++i) {
            const int length = head[27 + i];
            open.append(stream.mid(body, length));
            body += length;
            if (length < 255) {
                page.packets.append(open);
                open.clear();
            }
        }
        page.endsWithOpenPacket = segments > 0 && head[27 + segments - 1] == 255;
        reading.pages.append(page);
        at += pageSize;
    }
    return reading;
}
