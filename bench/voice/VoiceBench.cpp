// What recording costs the interface thread: encoding the microphone's samples to Ogg Opus as
// they arrive, and the level meter on each delivery.
#include "cloud/voice/LevelMeter.h"
#include "cloud/voice/OggOpusEncoder.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace tw::cloud::voice;

namespace {

// A voice-like test signal: two tones and a little noise, at 48 kHz mono.
QByteArray speechLike(int samples)
{
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    auto *out = reinterpret_cast<qint16 *>(pcm.data());
    unsigned noise = 1;
    for (int i = 0; i < samples; ++i) {
        noise = noise * 1103515245u + 12345u;
        const double value = 6000 * std::sin(2 * M_PI * 180 * i / 48000.0)
            + 3000 * std::sin(2 * M_PI * 1200 * i / 48000.0) + double(int(noise >> 20) - 2048);
        out[i] = qint16(value);
    }
    return pcm;
}

// One second of audio delivered in 10 ms pieces, with a chunk taken every 200 ms.
void BM_EncodeOneSecond(benchmark::State &state)
{
    const QByteArray second = speechLike(48000);
    const qsizetype piece = 480 * 2;
    for (auto _ : state) {
        auto encoder = OggOpusEncoder::create(48000, 1, 1);
        qsizetype bytes = 0;
        for (qsizetype at = 0; at < second.size(); at += piece) {
            encoder->write(second.mid(at, piece));
            if ((at / piece) % 20 == 19)
                bytes += encoder->takeChunk().size();
        }
        bytes += encoder->finish().size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_EncodeOneSecond)->Unit(benchmark::kMillisecond);

// One 10 ms delivery fed to the meter and the level read, as each delivery does.
void BM_LevelPerDelivery(benchmark::State &state)
{
    const QByteArray piece = speechLike(480);
    LevelMeter meter;
    for (auto _ : state) {
        meter.feed(piece);
        benchmark::DoNotOptimize(meter.level());
    }
}
BENCHMARK(BM_LevelPerDelivery)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
