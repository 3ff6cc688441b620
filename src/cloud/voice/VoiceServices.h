#pragma once

#include "cloud/Reply.h"
#include "cloud/voice/AudioCapture.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace tw::cloud::voice {

// What voice input needs from outside: a fresh microphone capture per recording and the
// backend's transcription. The application context makes one over Qt Multimedia and the backend
// client; tests make one over fakes. Dialogs hand it to their VoiceRecorder.
class VoiceServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application context")
public:
    using MakeCapture = std::function<std::unique_ptr<AudioCapture>()>;
    // The transcript of a recording of that media type, or why there is none.
    using Transcribe
        = std::function<QFuture<Reply<QString>>(const QByteArray &recording, const QString &mediaType)>;

    VoiceServices(MakeCapture makeCapture, Transcribe transcribe, QObject *parent = nullptr)
        : QObject(parent)
        , m_makeCapture(std::move(makeCapture))
        , m_transcribe(std::move(transcribe))
    {
    }

    std::unique_ptr<AudioCapture> makeCapture() const { return m_makeCapture ? m_makeCapture() : nullptr; }
    QFuture<Reply<QString>> transcribe(const QByteArray &recording, const QString &mediaType) const
    {
        return m_transcribe(recording, mediaType);
    }

private:
    MakeCapture m_makeCapture;
    Transcribe m_transcribe;
};

} // namespace tw::cloud::voice
