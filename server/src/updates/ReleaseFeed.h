#pragma once

#include "http/Router.h"

#include <QString>

#include <optional>
#include <utility>

namespace tw::server {

// The update feed over a folder of published releases (tools/release writes it):
//
//   GET /updates/latest.json?version=V&target=T   the manifest, or 204 when it offers nothing
//                                                 newer than V for the platform T
//   GET /updates/files/<name>                     an archive or signature of the folder, whole or
//                                                 one byte range ("Range: bytes=a-b"), so a
//                                                 broken-off download resumes
//
// No sign-in is asked: releases are public and signed. The manifest is read at each request, so a
// release published (latest.json renamed into place) or withdrawn (removed) takes effect at once.
class ReleaseFeed {
public:
    explicit ReleaseFeed(QString folder);
    void registerRoutes(Router &router);

    // The byte range [first, last] that `rangeHeader` asks of a file of `size` bytes: nothing for
    // no header, {-1, -1} for one that cannot be served (several ranges, past the end, malformed).
    static std::optional<std::pair<qint64, qint64>> byteRange(const QByteArray &rangeHeader, qint64 size);

private:
    HttpResponse latest(const HttpRequest &request) const;
    HttpResponse file(const HttpRequest &request) const;

    QString m_folder;
};

} // namespace tw::server
