/*
 * Uploads a recording as a form file and reads the transcript text out of the JSON answer.
 */
#include "cloud/TranscriptionApi.h"

#include "cloud/BackendClient.h"
#include "cloud/ReplyMapping.h"

namespace tw::cloud {

QString TranscriptionApi::fileNameFor(const QString &mediaType)
{
    // Only the substring matters: "audio/mp4" gives recording.mp4, while "audio/ogg" or an empty
    // type falls back to recording.webm.
    return mediaType.contains(QStringLiteral("mp4")) ? QStringLiteral("recording.mp4")
                                                     : QStringLiteral("recording.webm");
}

QFuture<Reply<QString>> TranscriptionApi::audio(const QByteArray &recording, const QString &mediaType)
{
    const BackendClient::FormFile file { "audio", fileNameFor(mediaType), mediaType, recording };
    return mapJson<QString>(
        m_client.postForm(QStringLiteral("/api/transcribe"), file, QStringLiteral("Transcription failed")),
        [](const Json &json) { return wire::requiredText(json, "text"); });
}

} // namespace tw::cloud
