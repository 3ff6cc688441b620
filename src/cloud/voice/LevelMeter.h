#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

namespace tw::cloud::voice {

// The loudness of what the microphone heard last: the newest 512 samples, each turned into the
// 8-bit form with 128 as silence, mapped to (sample − 128) ÷ 128, and their root mean square.
// A window that has not filled yet counts its missing samples as silence.
class LevelMeter {
public:
    static constexpr int kWindow = 512;

    LevelMeter() { reset(); }

    // Signed 16-bit samples, native byte order, in pieces of any size: an odd trailing byte is
    // kept for the next piece.
    void feed(const QByteArray &pcm);
    void feed(const std::int16_t *samples, qsizetype count);
    void reset();
    double level() const;

    // One 16-bit sample in the 8-bit form: 128 × (1 + sample ÷ 32768), rounded down, 0 … 255.
    static std::uint8_t toByte(std::int16_t sample);

private:
    std::array<std::uint8_t, kWindow> m_window;
    int m_next = 0; // where the next sample goes; the window is a ring
    QByteArray m_carry; // the first byte of a sample split between two pieces
};

} // namespace tw::cloud::voice
