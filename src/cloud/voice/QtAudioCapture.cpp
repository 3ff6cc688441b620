/*
 * Opens the default microphone in a chosen 16-bit format and reads whatever the device delivers on
 * each readyRead. Each read goes to the Ogg Opus encoder once startRecording has made one, and is
 * always emitted as first-channel 16-bit samples for metering, so the level moves even before
 * recording begins. While recording, a 200 ms timer moves closed pages from the encoder into a
 * chunk list. finish reads the last buffered audio, drains and finalises the encoder and joins the
 * chunks, then calls close, which stops the timer and drops the source, stream, encoder and
 * chunks; the destructor calls close as well.
 */
#include "cloud/voice/QtAudioCapture.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QMediaDevices>
#include <QRandomGenerator>

#include <algorithm>
#include <cstring>

namespace tw::cloud::voice {

namespace {

// The input formats Opus encodes directly, best first; any other the device insists on is still
// metered but cannot be recorded.
QAudioFormat chooseFormat(const QAudioDevice &device)
{
    // Mono comes before stereo, then rates from high to low: a device offering mono 16 kHz and
    // stereo 48 kHz gets mono 16 kHz.
    for (const int channels : { 1, 2 }) {
        for (const int rate : { 48000, 24000, 16000, 12000, 8000 }) {
            QAudioFormat format;
            format.setSampleRate(rate);
            format.setChannelCount(channels);
            format.setSampleFormat(QAudioFormat::Int16);
            if (device.isFormatSupported(format))
                return format;
        }
    }
    // The fallback may be float or have more channels; it can still be metered, but encodable()
    // rejects it.
    return device.preferredFormat();
}

bool encodable(const QAudioFormat &format)
{
    // The rate is not checked here; for a preferred format at a rate libopus refuses,
    // OggOpusEncoder::create returns null and startRecording returns false.
    return format.sampleFormat() == QAudioFormat::Int16 && format.channelCount() <= 2;
}

// The first channel of each frame as signed 16-bit samples, for the level meter.
QByteArray firstChannel16(const QByteArray &data, const QAudioFormat &format)
{
    // Already in the form the meter wants, so the bytes pass through unchanged.
    if (format.sampleFormat() == QAudioFormat::Int16 && format.channelCount() == 1)
        return data;
    const int frameBytes = format.bytesPerFrame();
    if (frameBytes <= 0)
        return {};
    // A trailing partial frame is dropped.
    const qsizetype frames = data.size() / frameBytes;
    QByteArray out(frames * qsizetype(sizeof(qint16)), Qt::Uninitialized);
    for (qsizetype i = 0; i < frames; ++i) {
        // Reads the frame's first channel as a value in −1 … 1; for example, 0.5 becomes 16383.
        const float value = format.normalizedSampleValue(data.constData() + i * frameBytes);
        const qint16 sample = qint16(std::clamp(value, -1.0f, 1.0f) * 32767.0f);
        std::memcpy(out.data() + i * 2, &sample, 2);
    }
    return out;
}

} // namespace

QtAudioCapture::QtAudioCapture(QObject *parent)
    : AudioCapture(parent)
{
    m_chunkTimer.setInterval(kChunkMs);
    connect(&m_chunkTimer, &QTimer::timeout, this, &QtAudioCapture::takeChunk);
}

QtAudioCapture::~QtAudioCapture()
{
    close();
}

bool QtAudioCapture::openMicrophone()
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return false;
    m_format = chooseFormat(device);
    if (!m_format.isValid())
        return false;
    m_source = std::make_unique<QAudioSource>(device, m_format);
    // Push mode: the source writes into this device, and readyRead says when there is data.
    m_stream = m_source->start();
    if (!m_stream || m_source->error() != QAudio::NoError) {
        close();
        return false;
    }
    // Some backends open the device suspended until asked again.
    if (m_source->state() == QAudio::SuspendedState)
        m_source->resume();
    connect(m_stream, &QIODevice::readyRead, this, &QtAudioCapture::readAvailable);
    // A device that fails after opening (unplugged, access withdrawn) ends the recording.
    connect(m_source.get(), &QAudioSource::stateChanged, this, [this](QAudio::State state) {
        // Only a stop that carries an error counts as a loss; close() disconnects before it stops
        // the source, so its own stop never emits lost().
        if (state == QAudio::StoppedState && m_source && m_source->error() != QAudio::NoError)
            emit lost();
    });
    return true;
}

bool QtAudioCapture::startRecording()
{
    if (!m_source || !encodable(m_format))
        return false;
    m_encoder = OggOpusEncoder::create(
        m_format.sampleRate(), m_format.channelCount(), QRandomGenerator::global()->generate());
    if (!m_encoder)
        return false;
    m_chunkTimer.start();
    return true;
}

void QtAudioCapture::readAvailable()
{
    if (!m_stream)
        return;
    const QByteArray data = m_stream->readAll();
    if (data.isEmpty())
        return;
    // Before startRecording there is no encoder, and the data only feeds the meter.
    if (m_encoder)
        m_encoder->write(data);
    emit samples(firstChannel16(data, m_format));
}

void QtAudioCapture::takeChunk()
{
    if (!m_encoder)
        return;
    QByteArray chunk = m_encoder->takeChunk();
    if (!chunk.isEmpty())
        m_chunks.append(std::move(chunk));
}

Recording QtAudioCapture::finish()
{
    Recording recording;
    if (m_encoder) {
        // Picks up audio still buffered in the device so the end of the recording is encoded.
        readAvailable();
        takeChunk();
        QByteArray last = m_encoder->finish();
        if (!last.isEmpty())
            m_chunks.append(std::move(last));
        for (const QByteArray &chunk : std::as_const(m_chunks))
            recording.data.append(chunk);
        recording.mediaType = QString::fromLatin1(OggOpusEncoder::kMediaType);
    }
    close();
    return recording;
}

void QtAudioCapture::close()
{
    m_chunkTimer.stop();
    if (m_source) {
        m_source->disconnect(this);
        m_source->stop();
        m_source.reset();
    }
    // The stream belonged to the source, which is already gone.
    m_stream = nullptr;
    m_encoder.reset();
    // finish() has copied the chunks out by now; any other close discards them.
    m_chunks.clear();
}

} // namespace tw::cloud::voice
