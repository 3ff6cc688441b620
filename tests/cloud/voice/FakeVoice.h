#pragma once

#include "cloud/voice/AudioCapture.h"
#include "cloud/voice/VoiceServices.h"

#include <QFuture>
#include <QList>
#include <QPromise>

#include <memory>

// A microphone and a transcription service under the test's control. The capture the recorder
// makes reports into `Microphone`, which outlives it, so a test can see the device released.
struct Microphone {
    bool present = true; // false: no device, or access refused
    bool canRecord = true; // false: no recorder for any format
    QByteArray recording; // what finish() hands over
    QString mediaType = QStringLiteral("audio/ogg;codecs=opus");
    bool open = false;
    int opened = 0;
    class FakeCapture *current = nullptr;
};

class FakeCapture : public tw::cloud::voice::AudioCapture {
public:
    explicit FakeCapture(Microphone &mic)
        : m_mic(mic)
    {
        m_mic.current = this;
    }
    ~FakeCapture() override
    {
        close();
        if (m_mic.current == this)
            m_mic.current = nullptr;
    }

    bool openMicrophone() override
    {
        if (!m_mic.present)
            return false;
        m_mic.open = true;
        ++m_mic.opened;
        return true;
    }
    bool startRecording() override { return m_mic.canRecord; }
    tw::cloud::voice::Recording finish() override
    {
        close();
        return { m_mic.recording, m_mic.mediaType };
    }
    void close() override { m_mic.open = false; }

    void hear(const QByteArray &pcm) { emit samples(pcm); }
    void loseDevice() { emit lost(); }

private:
    Microphone &m_mic;
};

// The transcription service: records each request and answers when the test says so.
struct Transcriber {
    struct Request {
        QByteArray recording;
        QString mediaType;
    };
    QList<Request> requests;
    std::shared_ptr<QPromise<tw::cloud::Reply<QString>>> pending;

    QFuture<tw::cloud::Reply<QString>> call(const QByteArray &recording, const QString &mediaType)
    {
        requests.append({ recording, mediaType });
        pending = std::make_shared<QPromise<tw::cloud::Reply<QString>>>();
        pending->start();
        return pending->future();
    }
    void answer(const tw::cloud::Reply<QString> &reply)
    {
        auto promise = std::move(pending);
        promise->addResult(reply);
        promise->finish();
    }
};

inline std::unique_ptr<tw::cloud::voice::VoiceServices> fakeVoiceServices(
    Microphone &mic, Transcriber &transcriber)
{
    return std::make_unique<tw::cloud::voice::VoiceServices>(
        [&mic] { return std::make_unique<FakeCapture>(mic); },
        [&transcriber](const QByteArray &recording, const QString &mediaType) {
            return transcriber.call(recording, mediaType);
        });
}

// Signed 16-bit samples, all of one value.
inline QByteArray steadySamples(qint16 value, int count)
{
    QByteArray pcm(count * 2, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        memcpy(pcm.data() + i * 2, &value, 2);
    return pcm;
}
