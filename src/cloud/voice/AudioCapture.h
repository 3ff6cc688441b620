#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace tw::cloud::voice {

// One finished recording: the chunks joined, in the media type they were encoded in ("" when
// the recorder named none).
struct Recording {
    QByteArray data;
    QString mediaType;
};

// The microphone and the recorder on it, for one recording. The voice recorder makes one when
// recording starts and deletes it when recording ends, which releases the device. Lives on the
// interface thread; every call returns at once.
class AudioCapture : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens the microphone (audio only) and starts delivering samples(). False when there is no
    // microphone or access to it was refused.
    virtual bool openMicrophone() = 0;
    // Starts encoding what the microphone hears, in the first format this machine can write.
    // False when no recorder can be made; the microphone stays open until the capture is deleted.
    virtual bool startRecording() = 0;
    // Stops recording and hands over everything recorded so far.
    virtual Recording finish() = 0;
    // Stops whatever runs and lets go of the microphone now, before the capture is deleted.
    // Safe to call more than once.
    virtual void close() = 0;

signals:
    // Signed 16-bit samples as the microphone delivered them, one channel, native byte order.
    void samples(const QByteArray &pcm);
    // The microphone was taken away after it opened (access withdrawn, device gone).
    void lost();
};

} // namespace tw::cloud::voice
