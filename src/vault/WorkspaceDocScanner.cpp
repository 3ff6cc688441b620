#include "vault/WorkspaceDocScanner.h"

#include "host/ScopedFiles.h"
#include "vault/DocumentText.h"
#include "vault/FrontMatter.h"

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

QList<model::VaultDoc> scanWorkspaceDocs(
    const QString &workspaceFolder, const QString &workspaceId, const QString &now)
{
    const QString folder = workspaceFolder + QLatin1String("/Docs");
    auto listing = files::listFolder(folder);
    if (!listing)
        return {};
    QList<files::DirEntry> entries = std::move(listing).value();
    // Listing order depends on the file system; a stable order keeps results comparable.
    std::sort(entries.begin(), entries.end(),
        [](const files::DirEntry &a, const files::DirEntry &b) { return a.name < b.name; });

    // Names in chunks, read and parsed on every core (the calling thread takes part): a large
    // vault holds tens of thousands of documents and this is on the start-up path.
    constexpr qsizetype kChunk = 256;
    QList<QStringList> chunks;
    for (const files::DirEntry &entry : std::as_const(entries)) {
        if (!entry.name.endsWith(QLatin1String(".md")) || entry.isDirectory)
            continue;
        if (chunks.isEmpty() || chunks.last().size() == kChunk)
            chunks.append(QStringList());
        chunks.last().append(entry.name);
    }
    const QList<QList<model::VaultDoc>> parsed
        = QtConcurrent::blockingMapped<QList<QList<model::VaultDoc>>>(chunks, [&](const QStringList &names) {
              QList<model::VaultDoc> docs;
              const QList<host::Result<QString>> texts = files::readTextFilesIn(folder, names);
              for (qsizetype i = 0; i < names.size(); ++i)
                  if (texts.at(i))
                      docs.append(vaultDocFromText(
                          folder + QLatin1Char('/') + names.at(i), workspaceId, texts.at(i).value(), now));
              return docs;
          });
    QList<model::VaultDoc> docs;
    for (const auto &chunk : parsed)
        docs.append(chunk);
    return docs;
}

QFuture<QList<model::VaultDoc>> scanWorkspaceDocs(
    QThreadPool *pool, const QString &workspaceFolder, const QString &workspaceId, const QString &now)
{
    return QtConcurrent::run(pool, [=] { return scanWorkspaceDocs(workspaceFolder, workspaceId, now); });
}

} // namespace tw::vault
