#include "cloud/voice/OggOpusEncoder.h"

#include <QtEndian>

#include <opus/opus.h>

#include <cstring>

namespace tw::cloud::voice {

namespace {

constexpr int kGranuleRate = 48000; // Ogg Opus counts positions at 48 kHz whatever the input
constexpr int kBitrate = 32000; // plenty for one voice; a minute is about 240 kB
constexpr int kMaxPacket = 4000; // more than any 20 ms packet libopus produces

void appendLe16(QByteArray &out, std::uint16_t value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void appendLe32(QByteArray &out, std::uint32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace

std::unique_ptr<OggOpusEncoder> OggOpusEncoder::create(int sampleRate, int channels, std::uint32_t serial)
{
    if (channels < 1 || channels > 2)
        return nullptr;
    int error = OPUS_OK;
    OpusEncoder *encoder = opus_encoder_create(sampleRate, channels, OPUS_APPLICATION_VOIP, &error);
    if (!encoder || error != OPUS_OK)
        return nullptr;
    opus_encoder_ctl(encoder, OPUS_SET_BITRATE(kBitrate));
    opus_encoder_ctl(encoder, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
    opus_int32 lookahead = 0;
    if (opus_encoder_ctl(encoder, OPUS_GET_LOOKAHEAD(&lookahead)) != OPUS_OK) {
        opus_encoder_destroy(encoder);
        return nullptr;
    }
    return std::unique_ptr<OggOpusEncoder>(
        new OggOpusEncoder(encoder, sampleRate, channels, lookahead, serial));
}

OggOpusEncoder::OggOpusEncoder(
    OpusEncoder *encoder, int sampleRate, int channels, int lookahead, std::uint32_t serial)
    : m_encoder(encoder)
    , m_sampleRate(sampleRate)
    , m_channels(channels)
    , m_frameSamples(sampleRate * kFrameMs / 1000)
    , m_lookahead(lookahead)
    , m_preSkip48(int(std::int64_t(lookahead) * kGranuleRate / sampleRate))
    , m_pages(serial)
{
    writeHeaders();
}

OggOpusEncoder::~OggOpusEncoder()
{
    opus_encoder_destroy(m_encoder);
}

void OggOpusEncoder::writeHeaders()
{
    // Identification header: version 1, channels, pre-skip, the input's rate (for information
    // only), no output gain, mapping family 0 (mono or stereo without a mapping table).
    QByteArray head("OpusHead", 8);
    head.append(char(1));
    head.append(char(m_channels));
    appendLe16(head, std::uint16_t(m_preSkip48));
    appendLe32(head, std::uint32_t(m_sampleRate));
    appendLe16(head, 0);
    head.append(char(0));
    m_pages.addPacket(head, 0);
    m_pages.endPage();

    // Comment header: the vendor string and no user comments. It must end its page so that the
    // first audio packet starts a fresh one.
    QByteArray tags("OpusTags", 8);
    const QByteArray vendor(opus_get_version_string());
    appendLe32(tags, std::uint32_t(vendor.size()));
    tags.append(vendor);
    appendLe32(tags, 0);
    m_pages.addPacket(tags, 0);
    m_pages.endPage();
}

void OggOpusEncoder::write(const QByteArray &piece)
{
    if (m_finished)
        return;
    const QByteArray pcm = m_carry.isEmpty() ? piece : m_carry + piece;
    const qsizetype count = pcm.size() / qsizetype(sizeof(std::int16_t));
    m_carry = pcm.size() % 2 ? pcm.right(1) : QByteArray();
    const size_t at = m_pending.size();
    m_pending.resize(at + size_t(count));
    std::memcpy(m_pending.data() + at, pcm.constData(), size_t(count) * sizeof(std::int16_t));
    m_valuesIn += count;
    encodeWholeFrames();
}

void OggOpusEncoder::encodeWholeFrames()
{
    const size_t frameValues = size_t(m_frameSamples) * size_t(m_channels);
    while (m_pending.size() >= frameValues)
        encodeFrame((m_framesOut + 1) * kGranuleRate * kFrameMs / 1000);
}

void OggOpusEncoder::encodeFrame(std::int64_t granule)
{
    const size_t frameValues = size_t(m_frameSamples) * size_t(m_channels);
    QByteArray packet(kMaxPacket, Qt::Uninitialized);
    const opus_int32 size = opus_encode(m_encoder, m_pending.data(), m_frameSamples,
        reinterpret_cast<unsigned char *>(packet.data()), kMaxPacket);
    m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(frameValues));
    ++m_framesOut;
    // A failed frame is left out; the granule positions after it still count it, so what
    // follows stays in time (a decoder fills the gap with silence).
    if (size < 0)
        return;
    packet.resize(size);
    m_pages.addPacket(packet, granule);
}

QByteArray OggOpusEncoder::takeChunk()
{
    m_pages.endPage();
    return m_pages.takeBytes();
}

QByteArray OggOpusEncoder::finish()
{
    if (m_finished)
        return m_pages.takeBytes();
    m_finished = true;
    // The encoder holds back `lookahead` samples, so encode that much silence past the end; the
    // last page's granule then says where the real audio stops and the rest is trimmed.
    const std::int64_t samplesIn = m_valuesIn / m_channels; // a frame cut short is left out
    const std::int64_t needed = samplesIn + m_lookahead;
    const std::int64_t end = std::int64_t(m_preSkip48) + samplesIn * kGranuleRate / m_sampleRate;
    const size_t frameValues = size_t(m_frameSamples) * size_t(m_channels);
    while (m_framesOut * m_frameSamples < needed) {
        m_pending.resize(std::max(m_pending.size(), frameValues), 0);
        const std::int64_t full = (m_framesOut + 1) * kGranuleRate * kFrameMs / 1000;
        const bool last = (m_framesOut + 1) * m_frameSamples >= needed;
        encodeFrame(last ? std::min(full, end) : full);
    }
    m_pages.endPage(true);
    return m_pages.takeBytes();
}

} // namespace tw::cloud::voice
