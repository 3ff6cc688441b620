#include "vault/WorkspaceDocScanner.h"

#include "host/ScopedFiles.h"
#include "model/records/Clock.h"
#include "vault/DocumentText.h"
#include "vault/FrontMatter.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace tw::vault {

namespace files = host::files;

model::VaultDoc vaultDocFromText(const QString &filePath, const QString &workspaceId, const QString &text,
                                 const QString &now)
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

QList<model::VaultDoc> scanWorkspaceDocs(const QString &workspaceFolder, const QString &workspaceId)
{
    const QString folder = workspaceFolder + QLatin1String("/Docs");
    auto listing = files::listFolder(folder);
    if (!listing)
        return {};
    QList<files::DirEntry> entries = std::move(listing).value();
    // Listing order depends on the file system; a stable order keeps results comparable.
    std::sort(entries.begin(), entries.end(),
              [](const files::DirEntry &a, const files::DirEntry &b) { return a.name < b.name; });

    const QString now = model::Clock::nowIso();
    QList<model::VaultDoc> docs;
    docs.reserve(entries.size());
    for (const files::DirEntry &entry : entries) {
        if (!entry.name.endsWith(QLatin1String(".md")) || entry.isDirectory)
            continue;
        const QString path = folder + QLatin1Char('/') + entry.name;
        const auto text = files::readTextFile(path);
        if (!text)
            continue;
        docs.append(vaultDocFromText(path, workspaceId, text.value(), now));
    }
    return docs;
}

QFuture<QList<model::VaultDoc>> scanWorkspaceDocs(QThreadPool *pool, const QString &workspaceFolder,
                                                  const QString &workspaceId)
{
    return QtConcurrent::run(pool, [=] { return scanWorkspaceDocs(workspaceFolder, workspaceId); });
}

} // namespace tw::vault
