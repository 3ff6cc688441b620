// The Ogg Opus recording: the page checksum against known values, the stream's structure read
// back by our own page reader (headers, flags, sequence numbers, granule positions, CRCs), and
// its audio decoded by libopus to the same number of samples and the same loudness that went in.
#include "OggPageReader.h"

#include "cloud/voice/OggOpusEncoder.h"
#include "cloud/voice/OggPageWriter.h"

#include <QtTest>

#include <opus/opus.h>

#include <cmath>
#include <vector>

using namespace tw::cloud::voice;

namespace {

// `seconds` of a 440 Hz tone at a quarter of full scale, interleaved over `channels`.
QByteArray tone(int sampleRate, int channels, double seconds)
{
    const int frames = int(std::lround(sampleRate * seconds));
    QByteArray pcm(qsizetype(frames) * channels * 2, Qt::Uninitialized);
    auto *out = reinterpret_cast<qint16 *>(pcm.data());
    for (int i = 0; i < frames; ++i) {
        const auto value = qint16(8192 * std::sin(2 * M_PI * 440 * i / sampleRate));
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = value;
    }
    return pcm;
}

double rms(const std::vector<float> &samples, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from));
}

} // namespace

class tst_OggOpus : public QObject {
    Q_OBJECT

private slots:
    void checksum_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<quint32>("crc");
        QTest::newRow("empty") << QByteArray() << quint32(0);
        // The CRC-32/POSIX check value 0x765E7680 without its final inversion.
        QTest::newRow("123456789") << QByteArray("123456789") << quint32(0x89A1897F);
        QTest::newRow("one byte") << QByteArray("\x01", 1) << quint32(0x04C11DB7);
    }

    void checksum()
    {
        QFETCH(QByteArray, data);
        QFETCH(quint32, crc);
        QCOMPARE(OggPageWriter::checksum(data.constData(), data.size()), crc);
        QCOMPARE(oggCrcBitwise(data), crc);
    }

    // Packets of awkward sizes survive the lacing; a page is closed before 255 lacing values.
    void pagesHoldPackets()
    {
        OggPageWriter writer(0x1234);
        const QList<QByteArray> packets { QByteArray(0, 'a'), QByteArray(254, 'b'), QByteArray(255, 'c'),
            QByteArray(256, 'd'), QByteArray(510, 'e'), QByteArray(1, 'f') };
        qint64 granule = 0;
        for (const QByteArray &packet : packets)
            writer.addPacket(packet, granule += 10);
        writer.endPage();
        // 200 packets of 300 bytes need 400 lacing values: more than one page.
        for (int i = 0; i < 200; ++i)
            writer.addPacket(QByteArray(300, char('0' + i % 10)), granule += 10);
        writer.endPage(true);
        writer.endPage(true); // after the end nothing more is written

        const OggReading reading = readOggPages(writer.takeBytes());
        QVERIFY2(reading.problem.isEmpty(), qPrintable(reading.problem));
        QVERIFY(reading.pages.size() >= 3);
        QList<QByteArray> back;
        for (qsizetype i = 0; i < reading.pages.size(); ++i) {
            const OggPage &page = reading.pages[i];
            QCOMPARE(page.serial, 0x1234u);
            QCOMPARE(page.sequence, quint32(i));
            QCOMPARE(bool(page.flags & 0x02), i == 0);
            QCOMPARE(bool(page.flags & 0x04), i == reading.pages.size() - 1);
            QVERIFY(!page.endsWithOpenPacket);
            back += page.packets;
            QCOMPARE(page.granule, qint64(10 * back.size()));
        }
        QCOMPARE(back.size(), packets.size() + 200);
        QCOMPARE(back.mid(0, packets.size()), packets);
    }

    void roundTrip_data()
    {
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<double>("seconds");
        QTest::newRow("48 kHz mono, 1 s") << 48000 << 1 << 1.0;
        QTest::newRow("16 kHz mono, uneven length") << 16000 << 1 << 0.737;
        QTest::newRow("48 kHz stereo") << 48000 << 2 << 0.5;
        QTest::newRow("8 kHz mono") << 8000 << 1 << 0.3;
        QTest::newRow("nothing recorded") << 48000 << 1 << 0.0;
    }

    void roundTrip()
    {
        QFETCH(int, sampleRate);
        QFETCH(int, channels);
        QFETCH(double, seconds);
        auto encoder = OggOpusEncoder::create(sampleRate, channels, 77);
        QVERIFY(encoder);
        const QByteArray pcm = tone(sampleRate, channels, seconds);
        const qint64 frames = pcm.size() / 2 / channels;

        // Written in device-sized pieces (odd ones too), taken out in chunks every 200 ms of
        // audio as the recorder does.
        const qsizetype chunkBytes = qsizetype(sampleRate) * channels * 2 / 5;
        QByteArray stream;
        int chunks = 0;
        qsizetype sinceChunk = 0;
        for (qsizetype at = 0; at < pcm.size(); at += 1763) {
            const QByteArray piece = pcm.mid(at, 1763);
            encoder->write(piece);
            sinceChunk += piece.size();
            if (sinceChunk >= chunkBytes) {
                sinceChunk = 0;
                const QByteArray chunk = encoder->takeChunk();
                chunks += chunk.isEmpty() ? 0 : 1;
                stream += chunk;
            }
        }
        stream += encoder->finish();
        QVERIFY(encoder->finish().isEmpty());

        const OggReading reading = readOggPages(stream);
        QVERIFY2(reading.problem.isEmpty(), qPrintable(reading.problem));
        QVERIFY(reading.pages.size() >= 3);

        // Page 0: the identification header alone, beginning the stream, granule 0.
        const OggPage &first = reading.pages[0];
        QCOMPARE(first.flags, quint8(0x02));
        QCOMPARE(first.granule, 0);
        QCOMPARE(first.packets.size(), 1);
        const QByteArray head = first.packets[0];
        QCOMPARE(head.size(), 19);
        QCOMPARE(head.left(8), QByteArray("OpusHead"));
        QCOMPARE(int(head[8]), 1);
        QCOMPARE(int(head[9]), channels);
        const int preSkip = qFromLittleEndian<quint16>(head.constData() + 10);
        QCOMPARE(preSkip, encoder->preSkip());
        QVERIFY(preSkip > 0);
        QCOMPARE(qFromLittleEndian<quint32>(head.constData() + 12), quint32(sampleRate));
        QCOMPARE(int(head[18]), 0);

        // Page 1: the comment header alone, granule 0.
        const OggPage &second = reading.pages[1];
        QCOMPARE(second.flags, quint8(0));
        QCOMPARE(second.granule, 0);
        QCOMPARE(second.packets.size(), 1);
        QVERIFY(second.packets[0].startsWith("OpusTags"));

        // Audio pages: sequence numbers in order, granules rising, the last page ends the stream
        // at pre-skip + the samples that went in (48 kHz).
        OpusDecoder *decoder = nullptr;
        int error = 0;
        decoder = opus_decoder_create(48000, channels, &error);
        QCOMPARE(error, OPUS_OK);
        std::vector<float> decoded;
        std::vector<float> frame(5760 * channels);
        qint64 previousGranule = 0;
        for (qsizetype i = 2; i < reading.pages.size(); ++i) {
            const OggPage &page = reading.pages[i];
            QCOMPARE(page.sequence, quint32(i));
            QCOMPARE(page.serial, 77u);
            QCOMPARE(bool(page.flags & 0x04), i == reading.pages.size() - 1);
            QVERIFY(page.granule > previousGranule);
            previousGranule = page.granule;
            for (const QByteArray &packet : page.packets) {
                const int got
                    = opus_decode_float(decoder, reinterpret_cast<const uchar *>(packet.constData()),
                        opus_int32(packet.size()), frame.data(), 5760, 0);
                QCOMPARE(got, 960); // 20 ms
                for (int s = 0; s < got; ++s)
                    decoded.push_back(frame[size_t(s * channels)]); // the first channel
            }
        }
        opus_decoder_destroy(decoder);
        const qint64 expected48 = frames * 48000 / sampleRate;
        QCOMPARE(previousGranule, preSkip + expected48);
        // The padding past the end is less than one packet.
        QVERIFY(qint64(decoded.size()) >= previousGranule);
        QVERIFY(qint64(decoded.size()) - previousGranule < 960);

        if (expected48 < 4800)
            return;
        // After dropping the pre-skip and trimming the end, the tone is back at its loudness:
        // a sine of amplitude 0.25 has an RMS of 0.177.
        const double loudness = rms(decoded, size_t(preSkip) + 960, size_t(previousGranule) - 960);
        QVERIFY2(qAbs(loudness - 0.25 / std::sqrt(2.0)) < 0.03, qPrintable(QString::number(loudness)));
        if (seconds >= 0.5)
            QVERIFY(chunks > 0); // the stream was taken in pieces mid-recording
    }

    void refusesInputOpusCannotTake_data()
    {
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("channels");
        QTest::newRow("44.1 kHz") << 44100 << 1;
        QTest::newRow("three channels") << 48000 << 3;
        QTest::newRow("no channels") << 48000 << 0;
    }

    void refusesInputOpusCannotTake()
    {
        QFETCH(int, sampleRate);
        QFETCH(int, channels);
        QVERIFY(!OggOpusEncoder::create(sampleRate, channels, 1));
    }
};

QTEST_GUILESS_MAIN(tst_OggOpus)
#include "tst_OggOpus.moc"
