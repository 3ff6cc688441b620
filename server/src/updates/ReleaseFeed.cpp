/*
 * Serves public update downloads from one folder, with no sign-in. latest reads latest.json on
 * every call and checks that it has a string version. It returns the file unchanged unless the
 * client's version and target show there is nothing to offer. file serves one plainly named
 * regular file from the folder, either whole or as the single byte range that byteRange parses
 * from the Range header.
 */
#include "updates/ReleaseFeed.h"

#include "frame/updates/VersionOrder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace tw::server {

namespace {

// Archive names as the release tool makes them; nothing that steps into another folder.
bool publishedName(const QString &name)
{
    // The first character must be a letter or a digit, so names starting with a dot are refused;
    // the set has no slash, so a name cannot reach another folder.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._+-]*$"));
    return pattern.match(name).hasMatch() && !name.contains(QLatin1String(".."));
}

} // namespace

ReleaseFeed::ReleaseFeed(QString folder)
    : m_folder(std::move(folder))
{
}

void ReleaseFeed::registerRoutes(Router &router)
{
    router.add(HttpMethod::Get, QStringLiteral("/updates/latest.json"),
        [this](const HttpRequest &request, Reply reply) { reply(latest(request)); });
    router.add(HttpMethod::Get, QStringLiteral("/updates/files/:name"),
        [this](const HttpRequest &request, Reply reply) { reply(file(request)); });
}

HttpResponse ReleaseFeed::latest(const HttpRequest &request) const
{
    QFile file(QDir(m_folder).filePath(QStringLiteral("latest.json")));
    if (!file.open(QIODevice::ReadOnly))
        return HttpResponse::noContent(); // nothing published (or withdrawn)
    const QByteArray text = file.readAll();
    Json manifest;
    try {
        manifest = Json::parse(text.constData(), text.constData() + text.size());
    } catch (const Json::exception &) {
        return HttpResponse::error(500, "The published release manifest is not valid JSON.");
    }
    // A manifest without a string version is answered 500 rather than 204, so a broken publication
    // shows up instead of looking like "no update".
    if (!manifest.is_object() || !manifest.contains("version") || !manifest["version"].is_string())
        return HttpResponse::error(500, "The published release manifest has no version.");

    // Judged from what the client says it runs: nothing newer, or nothing for its platform.
    const QString running = request.queryValue(QStringLiteral("version"));
    const QString target = request.queryValue(QStringLiteral("target"));
    const QString offered = QString::fromStdString(manifest["version"].get<std::string>());
    // Without a version parameter the manifest is offered whatever its version; with one, it is
    // offered only when isNewerVersion finds the offered version newer than the running one.
    if (!running.isEmpty() && !frame::isNewerVersion(offered, running))
        return HttpResponse::noContent();
    // Without a target any platform is accepted; with one, the platforms object must have it as a
    // key, and a target missing from it gets 204.
    if (!target.isEmpty()) {
        const auto platforms = manifest.find("platforms");
        if (platforms == manifest.end() || !platforms->is_object()
            || !platforms->contains(target.toStdString()))
            return HttpResponse::noContent();
    }
    HttpResponse response;
    // The file's text is sent exactly as read, not re-serialised, so fields the server does not
    // parse reach the client byte for byte.
    response.body = text;
    return response;
}

std::optional<std::pair<qint64, qint64>> ReleaseFeed::byteRange(const QByteArray &rangeHeader, qint64 size)
{
    if (rangeHeader.isEmpty())
        return std::nullopt;
    const std::pair<qint64, qint64> refused { -1, -1 };
    static const QRegularExpression pattern(QStringLiteral(R"(^bytes=(\d*)-(\d*)$)"));
    const auto match = pattern.match(QString::fromLatin1(rangeHeader.trimmed()));
    // Anything other than a single "bytes=a-b" form is refused, including several comma-separated
    // ranges and a bare "bytes=-".
    if (!match.hasMatch() || (match.captured(1).isEmpty() && match.captured(2).isEmpty()))
        return refused;
    bool ok = true;
    // For a 1000-byte file, "bytes=-200" gives {800, 999} and "bytes=-5000" is clamped to {0,
    // 999}; an empty file cannot serve a suffix.
    if (match.captured(1).isEmpty()) { // the last n bytes
        const qint64 n = match.captured(2).toLongLong(&ok);
        if (!ok || n <= 0 || size == 0)
            return refused;
        return std::pair { std::max<qint64>(0, size - n), size - 1 };
    }
    const qint64 first = match.captured(1).toLongLong(&ok);
    // A start at or past the end cannot be served: "bytes=1000-" on a 1000-byte file is refused,
    // as is any start on an empty file.
    if (!ok || first >= size)
        return refused;
    qint64 last = size - 1;
    if (!match.captured(2).isEmpty()) {
        last = match.captured(2).toLongLong(&ok);
        if (!ok || last < first)
            return refused;
        // An end past the file is clamped: on a 1000-byte file, "bytes=500-2000" gives {500, 999},
        // the same as "bytes=500-".
        last = std::min(last, size - 1);
    }
    return std::pair { first, last };
}

HttpResponse ReleaseFeed::file(const HttpRequest &request) const
{
    const QString name = request.param(u"name");
    const QFileInfo info(QDir(m_folder).filePath(name));
    // Symbolic links are refused even when they point at a regular file, so only files placed in
    // the folder itself are served.
    if (!publishedName(name) || !info.isFile() || info.isSymLink())
        return HttpResponse::error(404, "No published file has that name.");
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return HttpResponse::error(404, "No published file has that name.");
    const qint64 size = file.size();

    HttpResponse response;
    response.contentType = "application/octet-stream";
    response.extraHeaders << "Accept-Ranges: bytes";
    const auto range = byteRange(request.range, size);
    if (range && range->first < 0) {
        response.status = 416;
        response.contentType.clear();
        response.extraHeaders << "Content-Range: bytes */" + QByteArray::number(size);
        return response;
    }
    if (range) {
        file.seek(range->first);
        response.status = 206;
        // Both ends are inclusive, so {500, 999} reads 500 bytes.
        response.body = file.read(range->second - range->first + 1);
        response.extraHeaders << "Content-Range: bytes " + QByteArray::number(range->first) + "-"
                + QByteArray::number(range->second) + "/" + QByteArray::number(size);
    } else {
        response.body = file.readAll();
    }
    return response;
}

} // namespace tw::server
