/*
 * Builds a note's text: a header of six fixed keys, then any other given keys, then the body. It
 * writes that text to a path either on the calling thread or as a job on the file service.
 */
#include "vault/NoteFile.h"

#include "host/ScopedFiles.h"
#include "model/records/Clock.h"
#include "model/records/Ids.h"

namespace tw::vault {

QString noteText(const QString &body, const FrontMatter &given, qint64 nowMs)
{
    // An empty given value falls back too, so a given id of "" becomes a fresh
    // model::ids::doc(nowMs).
    const auto givenOr = [&](const QString &key, const QString &fallback) {
        const QString value = given.value(key);
        return value.isEmpty() ? fallback : value;
    };
    // One timestamp serves both updatedAt and, when none is given, createdAt, so a new note has
    // the two equal.
    const QString now = model::Clock::isoFromMs(nowMs);
    FrontMatter header {
        { QStringLiteral("id"), givenOr(QStringLiteral("id"), model::ids::doc(nowMs)) },
        { QStringLiteral("type"), QStringLiteral("note") },
        { QStringLiteral("title"), givenOr(QStringLiteral("title"), QStringLiteral("Untitled")) },
        { QStringLiteral("tags"), givenOr(QStringLiteral("tags"), QStringLiteral("[]")) },
        { QStringLiteral("createdAt"), givenOr(QStringLiteral("createdAt"), now) },
        { QStringLiteral("updatedAt"), now },
    };
    for (const auto &[key, value] : given.entries()) {
        // set() keeps the six fixed keys where they are, so they are never repeated; only
        // their values could change, which the check below prevents.
        if (!header.contains(key))
            header.set(key, value);
    }
    return frontMatterText(header) + QLatin1Char('\n') + body;
}

host::Status writeNote(const QString &path, const QString &body, const FrontMatter &given, qint64 nowMs)
{
    return host::files::writeTextFile(path, noteText(body, given, nowMs));
}

QFuture<host::Status> writeNote(host::FileService &files, const QString &path, const QString &body,
    const FrontMatter &given, qint64 nowMs)
{
    // [=] copies the path, body, header and time into the job, since the caller's references may
    // no longer be valid when the worker runs it. The future carries the status from the
    // synchronous writeNote.
    return files.run([=] { return writeNote(path, body, given, nowMs); });
}

} // namespace tw::vault
