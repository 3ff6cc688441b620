#include "cloud/voice/LevelMeter.h"

#include <cmath>
#include <cstring>

namespace tw::cloud::voice {

std::uint8_t LevelMeter::toByte(std::int16_t sample)
{
    // 128 + sample / 256, floored: an arithmetic shift floors negative samples as well.
    return std::uint8_t(128 + (int(sample) >> 8));
}

void LevelMeter::reset()
{
    m_window.fill(128);
    m_next = 0;
    m_carry.clear();
}

void LevelMeter::feed(const QByteArray &piece)
{
    const QByteArray pcm = m_carry.isEmpty() ? piece : m_carry + piece;
    const qsizetype count = pcm.size() / qsizetype(sizeof(std::int16_t));
    m_carry = pcm.size() % 2 ? pcm.right(1) : QByteArray();
    // The bytes may not be aligned for int16 reads; copy through a small buffer.
    std::int16_t buffer[256];
    for (qsizetype done = 0; done < count;) {
        const qsizetype step = std::min<qsizetype>(count - done, 256);
        std::memcpy(buffer, pcm.constData() + done * 2, size_t(step) * 2);
        feed(buffer, step);
        done += step;
    }
}

void LevelMeter::feed(const std::int16_t *samples, qsizetype count)
{
    // Only the newest window's worth can matter.
    if (count > kWindow) {
        samples += count - kWindow;
        count = kWindow;
    }
    for (qsizetype i = 0; i < count; ++i) {
        m_window[size_t(m_next)] = toByte(samples[i]);
        m_next = (m_next + 1) % kWindow;
    }
}

double LevelMeter::level() const
{
    double sum = 0;
    for (const std::uint8_t byte : m_window) {
        const double value = (int(byte) - 128) / 128.0;
        sum += value * value;
    }
    return std::sqrt(sum / kWindow);
}

} // namespace tw::cloud::voice
