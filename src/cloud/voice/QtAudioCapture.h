#pragma once

#include "cloud/voice/AudioCapture.h"
#include "cloud/voice/OggOpusEncoder.h"

#include <QAudioFormat>
#include <QList>
#include <QTimer>

#include <memory>

class QAudioSource;
class QIODevice;

namespace tw::cloud::voice {

// The system's default microphone through Qt Multimedia, recorded as Ogg Opus. Of the formats
// voice input prefers (WebM with Opus, WebM, MP4, Ogg with Opus, Ogg), WebM and MP4 would need a
// muxer we do not have, so Ogg Opus — which the transcription service reads — is the one written.
// The encoded stream is collected in chunks every 200 ms (empty ones dropped) and joined at the
// end. A machine without an input device cannot open the microphone; nothing waits for one.
class QtAudioCapture : public AudioCapture {
    Q_OBJECT
public:
    static constexpr int kChunkMs = 200;

    explicit QtAudioCapture(QObject *parent = nullptr);
    ~QtAudioCapture() override;

    bool openMicrophone() override;
    bool startRecording() override;
    Recording finish() override;
    void close() override;

private:
    void readAvailable();
    void takeChunk();

    QAudioFormat m_format;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice *m_stream = nullptr; // owned by m_source
    std::unique_ptr<OggOpusEncoder> m_encoder;
    QTimer m_chunkTimer;
    QList<QByteArray> m_chunks;
};

} // namespace tw::cloud::voice
