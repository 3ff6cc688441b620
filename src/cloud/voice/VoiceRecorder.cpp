/*
 * Drives the voice button through three phases: a click when idle makes a capture through the
 * services, opens the microphone, connects the level meter and starts recording. A click while
 * recording finishes the capture, rejects recordings that are too small and sends the rest for
 * transcription. The reply either emits the trimmed text or sets an error. Every path back to idle
 * goes through release, which drops the capture and sets the level to zero. A generation counter
 * makes replies to older requests, or to requests abandoned by stopWithoutTranscribing, be
 * ignored. Each setter emits its change signal only when the value really changes.
 */
#include "cloud/voice/VoiceRecorder.h"

#include "cloud/voice/VoiceBars.h"

namespace tw::cloud::voice {

namespace {

const QString kAccessDenied = QStringLiteral("Microphone access denied");
const QString kNotSupported = QStringLiteral("Recording not supported in this environment");
const QString kNothingRecorded = QStringLiteral("Nothing was recorded — try again");
const QString kNothingHeard = QStringLiteral("Nothing was heard — try again");
// Recorders that name no format are taken to have written WebM.
const QString kFallbackType = QStringLiteral("audio/webm");

} // namespace

VoiceRecorder::VoiceRecorder(QObject *parent)
    : QObject(parent)
{
}

VoiceRecorder::~VoiceRecorder() = default;

void VoiceRecorder::setServices(VoiceServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    emit servicesChanged();
}

QString VoiceRecorder::phase() const
{
    switch (m_phase) {
    case Phase::Recording:
        return QStringLiteral("recording");
    case Phase::Processing:
        return QStringLiteral("processing");
    case Phase::Idle:
        break;
    }
    return QStringLiteral("idle");
}

QString VoiceRecorder::hint() const
{
    switch (m_phase) {
    case Phase::Recording:
        return QStringLiteral("Stop recording");
    case Phase::Processing:
        return QStringLiteral("Processing…");
    case Phase::Idle:
        break;
    }
    return QStringLiteral("Voice input");
}

void VoiceRecorder::handleVoiceClick()
{
    switch (m_phase) {
    case Phase::Idle:
        startRecording();
        break;
    case Phase::Recording:
        stopAndTranscribe();
        break;
    case Phase::Processing:
        // Clicks while a transcription is pending are ignored.
        break; // the button is disabled meanwhile
    }
}

void VoiceRecorder::clearError()
{
    setError({});
}

void VoiceRecorder::startRecording()
{
    setError({});
    // The phase becomes recording before the capture exists, so each failure below goes back to
    // idle through fail().
    setPhase(Phase::Recording);

    // Missing services and a microphone that will not open are both reported as access denied.
    m_capture = m_services ? m_services->makeCapture() : nullptr;
    if (!m_capture || !m_capture->openMicrophone()) {
        fail(kAccessDenied);
        return;
    }
    m_meter.reset();
    connect(m_capture.get(), &AudioCapture::samples, this, [this](const QByteArray &pcm) {
        m_meter.feed(pcm);
        setLevel(m_meter.level());
    });
    connect(m_capture.get(), &AudioCapture::lost, this, [this] {
        // A loss reported after recording ended is ignored.
        if (m_phase == Phase::Recording)
            fail(kAccessDenied);
    });
    if (!m_capture->startRecording()) {
        fail(kNotSupported);
        return;
    }
}

void VoiceRecorder::stopAndTranscribe()
{
    // With no capture the recording is empty and fails the size check below.
    Recording recording = m_capture ? m_capture->finish() : Recording {};
    release();
    // The fallback type is filled in before any other check, so the transcription request always
    // names a type.
    if (recording.mediaType.isEmpty())
        recording.mediaType = kFallbackType;
    // Recordings smaller than kSmallestRecording are reported as nothing recorded and are never
    // sent.
    if (recording.data.size() < kSmallestRecording) {
        fail(kNothingRecorded);
        return;
    }
    if (!m_services) {
        fail(QStringLiteral("Transcription failed: no transcription service"));
        return;
    }

    setPhase(Phase::Processing);
    // The generation captured here must still match when the reply arrives;
    // stopWithoutTranscribing and each new request move it on.
    const quint64 generation = ++m_generation;
    m_services->transcribe(recording.data, recording.mediaType)
        .then(this,
            [this, generation](const Reply<QString> &reply) {
                if (generation != m_generation)
                    return; // the dialog closed while the recording was away
                if (!reply) {
                    fail(QStringLiteral("Transcription failed: %1").arg(reply.error().message()));
                    return;
                }
                const QString text = reply.value().trimmed();
                if (text.isEmpty()) {
                    fail(kNothingHeard);
                    return;
                }
                setPhase(Phase::Idle);
                setError({});
                emit transcribed(text);
            })
        .onCanceled(this, [this, generation] {
            // Only when the backend client went away with the call open.
            if (generation == m_generation)
                fail(QStringLiteral("Transcription failed: the request was cancelled"));
        });
}

void VoiceRecorder::stopWithoutTranscribing()
{
    // Bumping the generation makes a pending reply do nothing when it arrives.
    ++m_generation;
    release();
    setPhase(Phase::Idle);
    setError({});
}

void VoiceRecorder::fail(const QString &message)
{
    // Release comes first, so the level is already zero when the phase and error change.
    release();
    setPhase(Phase::Idle);
    setError(message);
}

void VoiceRecorder::release()
{
    if (m_capture) {
        m_capture->disconnect(this);
        m_capture->close();
        // The capture may be the sender of the signal being handled (lost()).
        m_capture.release()->deleteLater();
    }
    m_meter.reset();
    setLevel(0);
}

void VoiceRecorder::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

void VoiceRecorder::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
}

void VoiceRecorder::setLevel(double level)
{
    if (m_level == level)
        return;
    m_level = level;
    emit levelChanged();
}

} // namespace tw::cloud::voice
