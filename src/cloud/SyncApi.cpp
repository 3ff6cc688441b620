/*
 * Talks to the backend's sync routes for manifests and files. Status and setup go through
 * requestJson and mapJson; the manifest and file calls use requestBytes with the caller's token
 * and pass raw answers through interpret, which keeps transport errors, hands successes to a
 * reader and other statuses to a failure builder. The versioned pair adds If-None-Match and
 * If-Match headers, so a read can skip an unchanged manifest and a write is tied to the version it
 * read.
 */
#include "cloud/SyncApi.h"

#include "cloud/BackendClient.h"
#include "cloud/ReplyMapping.h"

#include <QUrl>

namespace tw::cloud {

namespace {

QString manifestPath(const SyncScope &scope)
{
    // scope.query() supplies everything after "?", so the same scope addresses the manifest and
    // each file.
    return "/api/sync/manifest?" + scope.query();
}

QString filePath(const QString &fileId, const SyncScope &scope)
{
    return "/api/sync/file/" + BackendClient::pathSegment(fileId) + "?" + scope.query();
}

// Turns a raw answer into `T`: success by `read`, failure by `failure`.
template <typename T, typename Read, typename Failure>
QFuture<Reply<T>> interpret(QFuture<Reply<HttpAnswer>> call, Read read, Failure failure)
{
    return call.then([read, failure](const Reply<HttpAnswer> &reply) -> Reply<T> {
        if (!reply)
            return reply.error();
        const HttpAnswer &answer = reply.value();
        // Non-success statuses become failure(answer)'s error; the reader sees only successful
        // answers.
        if (!answer.isSuccess())
            return failure(answer);
        return read(answer);
    });
}

ApiError statusError(const QString &text, const HttpAnswer &answer)
{
    return ApiError { text, answer.status };
}

// Prefers the error text the backend put in its JSON body and falls back to the generic text with
// the status.
ApiError backendErrorOr(const QString &text, const HttpAnswer &answer)
{
    return ApiError { answer.jsonErrorText().value_or(text), answer.status };
}

} // namespace

QFuture<Reply<SyncServerStatus>> SyncApi::status(const QString &workspaceId)
{
    // The workspace id is percent-encoded so characters such as & or spaces cannot break the
    // query.
    const QString path
        = "/api/sync/status?workspaceId=" + QString::fromLatin1(QUrl::toPercentEncoding(workspaceId));
    return mapJson<SyncServerStatus>(m_client.requestJson("GET", path), SyncServerStatus::fromJson);
}

QFuture<Reply<QString>> SyncApi::setup(const QString &workspaceId)
{
    // The answer must carry a "salt" text, which is returned as is.
    return mapJson<QString>(m_client.requestJson("POST", QStringLiteral("/api/sync/setup"),
                                Json { { "workspaceId", wire::utf8(workspaceId) } }),
        [](const Json &json) { return wire::requiredText(json, "salt"); });
}

QFuture<Reply<std::optional<QByteArray>>> SyncApi::readManifest(const SyncScope &scope, const QString &token)
{
    return interpret<std::optional<QByteArray>>(
        m_client.requestBytes("GET", manifestPath(scope), token),
        [](const HttpAnswer &answer) {
            // A 204 yields no value, distinct from an empty body on 200.
            return answer.status == 204 ? std::optional<QByteArray>()
                                        : std::optional<QByteArray>(answer.body);
        },
        [](const HttpAnswer &answer) {
            return statusError(QStringLiteral("Failed to fetch manifest: %1").arg(answer.status), answer);
        });
}

QFuture<Reply<void>> SyncApi::writeManifest(
    const SyncScope &scope, const QString &token, const QByteArray &blob)
{
    return interpret<void>(
        m_client.requestBytes("PUT", manifestPath(scope), token, blob),
        [](const HttpAnswer &) { return Reply<void>(); },
        [](const HttpAnswer &answer) {
            return statusError(QStringLiteral("Failed to push manifest: %1").arg(answer.status), answer);
        });
}

QFuture<Reply<SyncApi::VersionedManifest>> SyncApi::readManifestVersioned(
    const SyncScope &scope, const QString &token, const QByteArray &knownVersion)
{
    BackendClient::Headers precondition;
    // Without a known version no condition is sent, so the full manifest is fetched.
    if (!knownVersion.isEmpty())
        precondition.append({ "If-None-Match", knownVersion });
    return m_client.requestBytes("GET", manifestPath(scope), token, std::nullopt, precondition)
        .then([knownVersion](const Reply<HttpAnswer> &reply) -> Reply<VersionedManifest> {
            if (!reply)
                return reply.error();
            const HttpAnswer &answer = reply.value();
            // A 304 counts as unchanged only when a version was sent; its new etag wins, else the
            // known one is kept.
            if (answer.status == 304 && !knownVersion.isEmpty())
                return VersionedManifest { std::nullopt, answer.etag.isEmpty() ? knownVersion : answer.etag,
                    true };
            if (!answer.isSuccess())
                return statusError(QStringLiteral("Failed to fetch manifest: %1").arg(answer.status), answer);
            // A 204 yields a default-built VersionedManifest rather than the answer's empty body.
            if (answer.status == 204)
                return VersionedManifest {};
            return VersionedManifest { answer.body, answer.etag, false };
        });
}

QFuture<Reply<QByteArray>> SyncApi::writeManifestIf(
    const SyncScope &scope, const QString &token, const QByteArray &blob, const QByteArray &readVersion)
{
    // With no read version, If-None-Match: * asks that the write apply only where no manifest
    // exists; otherwise If-Match ties it to the version that was read.
    const BackendClient::Headers precondition { readVersion.isEmpty()
            ? std::pair<QByteArray, QByteArray>("If-None-Match", "*")
            : std::pair<QByteArray, QByteArray>("If-Match", readVersion) };
    return interpret<QByteArray>(
        m_client.requestBytes("PUT", manifestPath(scope), token, blob, precondition),
        [](const HttpAnswer &answer) { return answer.etag; },
        [](const HttpAnswer &answer) {
            return statusError(QStringLiteral("Failed to push manifest: %1").arg(answer.status), answer);
        });
}

QFuture<Reply<void>> SyncApi::writeFile(
    const QString &fileId, const SyncScope &scope, const QString &token, const QByteArray &blob)
{
    return interpret<void>(
        m_client.requestBytes("PUT", filePath(fileId, scope), token, blob),
        [](const HttpAnswer &) { return Reply<void>(); },
        [](const HttpAnswer &answer) {
            // Upload and delete failures prefer the backend's own message; manifest and download
            // failures use the status text only.
            return backendErrorOr(QStringLiteral("Upload failed: %1").arg(answer.status), answer);
        });
}

QFuture<Reply<QByteArray>> SyncApi::readFile(
    const QString &fileId, const SyncScope &scope, const QString &token)
{
    return interpret<QByteArray>(
        m_client.requestBytes("GET", filePath(fileId, scope), token),
        [](const HttpAnswer &answer) { return answer.body; },
        [](const HttpAnswer &answer) {
            return statusError(QStringLiteral("Download failed (%1)").arg(answer.status), answer);
        });
}

QFuture<Reply<void>> SyncApi::deleteFile(const QString &fileId, const SyncScope &scope, const QString &token)
{
    return interpret<void>(
        m_client.requestBytes("DELETE", filePath(fileId, scope), token),
        [](const HttpAnswer &) { return Reply<void>(); },
        [](const HttpAnswer &answer) {
            return backendErrorOr(QStringLiteral("Delete failed: %1").arg(answer.status), answer);
        });
}

} // namespace tw::cloud
