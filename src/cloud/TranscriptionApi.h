#pragma once

#include "cloud/Reply.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

namespace tw::cloud {

class BackendClient;

// Speech to text for recordings made in the application.
class TranscriptionApi {
public:
    explicit TranscriptionApi(BackendClient &client)
        : m_client(client)
    {
    }

    // Sends the recording as the form file "audio", named "recording.mp4" when `mediaType`
    // contains "mp4" and "recording.webm" otherwise. Yields the transcript (`text`); a failure
    // without a backend message reads "Transcription failed".
    QFuture<Reply<QString>> audio(const QByteArray &recording, const QString &mediaType);

    static QString fileNameFor(const QString &mediaType);

private:
    BackendClient &m_client;
};

} // namespace tw::cloud
