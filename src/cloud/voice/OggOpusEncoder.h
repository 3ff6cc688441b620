#pragma once

#include "cloud/voice/OggPageWriter.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct OpusEncoder;

namespace tw::cloud::voice {

// Turns 16-bit PCM into an Ogg Opus stream (RFC 7845): an identification page ("OpusHead"), a
// comment page ("OpusTags"), then 20 ms Opus packets with granule positions counted in 48 kHz
// samples from the start of the stream, pre-skip included. The stream can be taken in pieces as
// it grows (takeChunk()); finish() encodes the rest, padded with silence, and ends the stream
// with the exact sample count, so a decoder gives back as many samples as went in.
class OggOpusEncoder {
public:
    static constexpr const char *kMediaType = "audio/ogg;codecs=opus";
    static constexpr int kFrameMs = 20;

    // Null when libopus cannot encode this input: sample rates 8000, 12000, 16000, 24000 or
    // 48000 Hz, one or two channels.
    static std::unique_ptr<OggOpusEncoder> create(int sampleRate, int channels, std::uint32_t serial);
    ~OggOpusEncoder();
    OggOpusEncoder(const OggOpusEncoder &) = delete;
    OggOpusEncoder &operator=(const OggOpusEncoder &) = delete;

    // Interleaved signed 16-bit samples, native byte order, in pieces of any size.
    void write(const QByteArray &pcm);
    // The stream written since the last call, up to the last whole packet ("" when no page was
    // closed since).
    QByteArray takeChunk();
    // Encodes what is left and ends the stream; returns the final bytes. Writing stops here.
    QByteArray finish();

    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    // Samples (48 kHz) a decoder drops from the start of its output.
    int preSkip() const { return m_preSkip48; }

private:
    OggOpusEncoder(OpusEncoder *encoder, int sampleRate, int channels, int lookahead, std::uint32_t serial);
    void writeHeaders();
    void encodeFrame(std::int64_t granule);
    void encodeWholeFrames();

    OpusEncoder *m_encoder;
    int m_sampleRate;
    int m_channels;
    int m_frameSamples; // per channel, at the input rate
    int m_lookahead; // at the input rate
    int m_preSkip48;
    OggPageWriter m_pages;
    std::vector<std::int16_t> m_pending; // interleaved samples not yet encoded
    QByteArray m_carry; // the first byte of a sample split between two writes
    std::int64_t m_valuesIn = 0; // samples of all channels, at the input rate
    std::int64_t m_framesOut = 0;
    bool m_finished = false;
};

} // namespace tw::cloud::voice
