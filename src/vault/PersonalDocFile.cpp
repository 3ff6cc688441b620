/*
 * Forms a personal document's text from a fixed seven-key header followed by the content. After
 * checking that the file name is a single plain segment, it writes the text into {vault
 * root}/Personal/Docs, either directly or as a job on the file service. The synchronous writer
 * returns the written path or an error.
 */
#include "vault/PersonalDocFile.h"

#include "model/records/Clock.h"
#include "model/records/Ids.h"
#include "vault/DocumentFiles.h"
#include "vault/FrontMatter.h"

namespace tw::vault {

QString personalDocText(const QString &fileName, const QString &content, qint64 nowMs)
{
    QString title = fileName;
    // Only a lowercase ".md" is removed, since endsWith compares case-sensitively here. "Notes.md"
    // gives the title "Notes", while "Notes.MD" stays whole.
    if (title.endsWith(QLatin1String(".md")))
        title.chop(3);
    const QString now = model::Clock::isoFromMs(nowMs);
    // The id is a new ULID from nowMs, and createdAt and updatedAt share one timestamp. Nothing
    // from an existing file is kept, so each write is made as a new document.
    const FrontMatter header {
        { QStringLiteral("id"), model::ids::ulid(nowMs) },
        { QStringLiteral("type"), QStringLiteral("doc") },
        { QStringLiteral("title"), title },
        { QStringLiteral("scope"), QStringLiteral("personal") },
        { QStringLiteral("createdAt"), now },
        { QStringLiteral("updatedAt"), now },
        { QStringLiteral("tags"), QStringLiteral("[personal]") },
    };
    // The content is appended directly after the header text, with no separator added here.
    return frontMatterText(header) + content;
}

host::Result<QString> writePersonalDoc(
    const QString &vaultRoot, const QString &fileName, const QString &content, qint64 nowMs)
{
    // The name comes from the skill's own date and time pattern; a name that could leave
    // the folder is refused.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
        || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return host::Result<QString>::failure(QStringLiteral("Invalid document name: %1").arg(fileName));
    // The folder and the file name go to writeDocumentFile separately. Its Result, the path or an
    // error, is returned unchanged.
    return writeDocumentFile(
        vaultRoot + QLatin1String("/Personal/Docs"), fileName, personalDocText(fileName, content, nowMs));
}

QFuture<host::Result<QString>> writePersonalDoc(host::FileService &files, const QString &vaultRoot,
    const QString &fileName, const QString &content, qint64 nowMs)
{
    // The arguments are copied into the job by value so that the worker does not depend on the
    // caller's strings.
    return files.run([=] { return writePersonalDoc(vaultRoot, fileName, content, nowMs); });
}

} // namespace tw::vault
