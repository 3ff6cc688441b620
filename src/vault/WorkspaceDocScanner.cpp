#include "vault/WorkspaceDocScanner.h"

#include "host/ScopedFiles.h"
#include "vault/DocumentText.h"
#include "vault/FrontMatter.h"

#include <QDateTime>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace tw::vault {

namespace files = host::files;

model::VaultDoc vaultDocFromText(
    const QString &filePath, const QString &workspaceId, const QString &text, const QString &now)
{
    const FrontMatter header = readFrontMatter(text);
    const QString body = documentBody(text);
    const QString createdAt = header.value(QStringLiteral("createdAt"));
    const QString updatedAt = header.value(QStringLiteral("updatedAt"));

    model::VaultDoc doc;
    doc.filePath = filePath;
    doc.workspaceId = workspaceId;
    doc.title = documentTitle(header, body, filePath);
    doc.preview = documentPreview(body);
    doc.tags = documentTags(header);
    doc.updatedAt = !updatedAt.isEmpty() ? updatedAt : !createdAt.isEmpty() ? createdAt : now;
    doc.createdAt = !createdAt.isEmpty() ? createdAt : now;
    doc.body = body;
    return doc;
}

namespace {

qint64 nowNs()
{
    return QDateTime::currentMSecsSinceEpoch() * 1000000;
}

} // namespace

DocScan scanChangedWorkspaceDocs(const QString &workspaceFolder, const QString &workspaceId,
    const QString &now, const QHash<QString, DocFileStamp> &indexed)
{
    const QString folder = workspaceFolder + QLatin1String("/Docs");
    // The stamp of each file comes from the listing, before it is read: a write after that gives
    // the file another stamp, so the next pass reads it again.
    const qint64 listedAtNs = nowNs();
    auto listing = files::listFolder(folder);
    if (!listing)
        return {};
    QList<files::DirEntry> entries = std::move(listing).value();
    // Listing order depends on the file system; a stable order keeps results comparable.
    std::sort(entries.begin(), entries.end(),
        [](const files::DirEntry &a, const files::DirEntry &b) { return a.name < b.name; });

    // Files to read in chunks, read and parsed on every core (the calling thread takes part): a
    // large vault holds tens of thousands of documents and this is on the start-up path.
    DocScan scan;
    constexpr qsizetype kChunk = 256;
    QList<QList<files::DirEntry>> chunks;
    for (const files::DirEntry &entry : std::as_const(entries)) {
        if (!entry.name.endsWith(QLatin1String(".md")) || entry.isDirectory)
            continue;
        // A link's own stamp says nothing of its target's content: links are always read.
        if (entry.isFile && !entry.isSymlink) {
            const QString path = folder + QLatin1Char('/') + entry.name;
            const auto known = indexed.constFind(path);
            if (known != indexed.cend()
                && *known == DocFileStamp { entry.size, entry.modifiedNs, entry.changedNs }) {
                scan.unchanged.append(path);
                continue;
            }
        }
        if (chunks.isEmpty() || chunks.last().size() == kChunk)
            chunks.append(QList<files::DirEntry>());
        chunks.last().append(entry);
    }
    struct Read {
        QList<model::VaultDoc> docs;
        QList<std::optional<DocFileStamp>> stamps;
    };
    const QList<Read> parsed = QtConcurrent::blockingMapped<QList<Read>>(
        chunks, [&](const QList<files::DirEntry> &chunk) {
            QStringList names;
            for (const files::DirEntry &entry : chunk)
                names.append(entry.name);
            Read read;
            const QList<host::Result<QString>> texts = files::readTextFilesIn(folder, names);
            for (qsizetype i = 0; i < names.size(); ++i) {
                if (!texts.at(i))
                    continue;
                const files::DirEntry &entry = chunk.at(i);
                read.docs.append(vaultDocFromText(
                    folder + QLatin1Char('/') + entry.name, workspaceId, texts.at(i).value(), now));
                read.stamps.append(entry.isFile && !entry.isSymlink
                        ? DocFileStamp::settled({ entry.size, entry.modifiedNs, entry.changedNs }, listedAtNs)
                        : std::nullopt);
            }
            return read;
        });
    for (const Read &read : parsed) {
        scan.docs.append(read.docs);
        scan.stamps.append(read.stamps);
    }
    return scan;
}

QList<model::VaultDoc> scanWorkspaceDocs(
    const QString &workspaceFolder, const QString &workspaceId, const QString &now)
{
    return scanChangedWorkspaceDocs(workspaceFolder, workspaceId, now, {}).docs;
}

QFuture<QList<model::VaultDoc>> scanWorkspaceDocs(
    QThreadPool *pool, const QString &workspaceFolder, const QString &workspaceId, const QString &now)
{
    return QtConcurrent::run(pool, [=] { return scanWorkspaceDocs(workspaceFolder, workspaceId, now); });
}

} // namespace tw::vault
