/*
 * Defines the vault's folder layout and naming rules. It slugs names into folder and file names,
 * parses loose date text, creates the vault and workspace folder trees and the welcome note, and
 * decides which paths the watcher and the sync scanner pass over. Folder creation checks each
 * folder first and stops at the first failure. The *Now functions do the work synchronously; the
 * FileService overloads capture copies of their arguments and run them through files.run.
 */
#include "VaultLayout.h"

#include "WelcomeNote.h"

#include "host/HostPaths.h"
#include "host/ScopedFiles.h"

#include <QRegularExpression>

namespace tw::vault {

using host::HostPaths;
using host::Status;

namespace {

// Lowercases, keeps only ASCII letters and digits, and turns each run of other characters into one
// hyphen. It then trims hyphens at both ends and cuts to length. Example: "  Q3 Plan: Draft!"
// gives "q3-plan-draft". Letters outside a-z, such as accented ones, count as separators.
QString slugOf(const QString &text, int length)
{
    const QString lower = text.toLower();
    QString slug;
    slug.reserve(lower.size());
    bool inSeparator = false;
    for (const QChar c : lower) {
        const bool kept = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (kept) {
            slug.append(c);
            inSeparator = false;
        } else if (!inSeparator) {
            slug.append(QLatin1Char('-'));
            inSeparator = true;
        }
    }
    while (slug.startsWith(QLatin1Char('-')))
        slug.remove(0, 1);
    while (slug.endsWith(QLatin1Char('-')))
        slug.chop(1);
    // The cut comes after trimming, so it can leave a trailing hyphen: length 3 on "ab-cd" gives
    // "ab-".
    return slug.left(length);
}

int monthFromName(const QString &name)
{
    static const char *const months[] = { "january", "february", "march", "april", "may", "june", "july",
        "august", "september", "october", "november", "december" };
    const QString lower = name.toLower();
    // At least three letters are needed, and any prefix of a month name matches, so "sep" and
    // "sept" both give 9. Zero means no month, which makes the QDate invalid.
    if (lower.size() < 3)
        return 0;
    for (int i = 0; i < 12; ++i)
        if (QLatin1String(months[i]).startsWith(lower))
            return i + 1;
    return 0;
}

QDate parseDate(const QString &text)
{
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    // iso takes a four-digit year, a two-digit month and a two-digit day joined by hyphens.
    // dayFirst takes a one- or two-digit day, a month name with optional dot and comma, then the
    // year; monthFirst puts the month name first. Out-of-range parts give an invalid QDate rather
    // than rolling over.
    static const QRegularExpression dayFirst(QStringLiteral("^(\\d{1,2})\\s+([A-Za-z]+)\\.?,?\\s+(\\d{4})$"));
    static const QRegularExpression monthFirst(
        QStringLiteral("^([A-Za-z]+)\\.?\\s+(\\d{1,2}),?\\s+(\\d{4})$"));
    if (const auto m = iso.match(text); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (const auto m = dayFirst.match(text); m.hasMatch())
        return QDate(m.captured(3).toInt(), monthFromName(m.captured(2)), m.captured(1).toInt());
    if (const auto m = monthFirst.match(text); m.hasMatch())
        return QDate(m.captured(3).toInt(), monthFromName(m.captured(1)), m.captured(2).toInt());
    return {};
}

Status makeFolders(const QString &base, const QStringList &relativeFolders)
{
    for (const QString &relative : relativeFolders) {
        // An empty relative entry stands for base itself, so base is created when missing.
        const QString folder = relative.isEmpty() ? base : HostPaths::join(base, relative);
        const auto found = host::files::exists(folder);
        // A failed existence check stops the whole call. Folders made before it are left in place.
        if (!found)
            return Status::failure(found.error());
        if (found.value())
            continue;
        if (const Status made = host::files::createFolder(folder, true); !made)
            return made;
    }
    return {};
}

Status emptySlugFailure(const QString &workspaceName)
{
    return Status::failure(
        QStringLiteral("The workspace name \"%1\" gives no folder name").arg(workspaceName));
}

} // namespace

QString folderSlug(const QString &name)
{
    return slugOf(name, folderSlugLength);
}

QString taskTitleSlug(const QString &title)
{
    return slugOf(title, taskTitleSlugLength);
}

QString taskFileName(const QString &taskId, const QString &title)
{
    // The id comes first, so two titles with the same slug still give different names. An empty
    // slug gives "{id}-.md".
    return taskId + QLatin1Char('-') + taskTitleSlug(title) + QStringLiteral(".md");
}

QString dateFromText(const QString &text, const QDate &today)
{
    static const QRegularExpression ordinal(
        QStringLiteral("(\\d+)(st|nd|rd|th)\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression weekday(QStringLiteral("^(mon|tue|wed|thu|fri|sat|sun)[a-z]*\\.?,?\\s*"),
        QRegularExpression::CaseInsensitiveOption);
    QString cleaned = text.trimmed();
    // Ordinal suffixes are dropped, so "21st" becomes "21". A leading weekday name, with optional
    // dot and comma, is removed before parsing.
    cleaned.replace(ordinal, QStringLiteral("\\1"));
    cleaned.remove(weekday);
    cleaned = cleaned.trimmed();
    const QDate date = cleaned.isEmpty() ? QDate() : parseDate(cleaned);
    // Text that is empty or does not parse falls back to today, so unreadable text still yields a
    // date.
    return (date.isValid() ? date : today).toString(QStringLiteral("yyyy-MM-dd"));
}

QString defaultVaultPath()
{
    // Prefers the documents folder, then Documents under home, then a literal tilde path, which is
    // not expanded here.
    const QString documents = HostPaths::documentsFolder();
    if (!documents.isEmpty())
        return HostPaths::join(documents, QStringLiteral("Tarnwick"));
    const QString home = HostPaths::homeFolder();
    if (!home.isEmpty())
        return HostPaths::join(home, QStringLiteral("Documents"), QStringLiteral("Tarnwick"));
    return QStringLiteral("~/Documents/Tarnwick");
}

QString workspaceFolder(const QString &root, const QString &workspaceName)
{
    const QString slug = folderSlug(workspaceName);
    // An empty slug gives an empty path, which the folder and welcome-note functions turn into
    // emptySlugFailure.
    return slug.isEmpty() ? QString() : HostPaths::join(root, slug);
}

Status ensureVaultFoldersNow(const QString &root)
{
    // The empty entry creates the root itself before its subfolders.
    return makeFolders(root,
        { QString(), QStringLiteral("keelhouse/outbox"), QStringLiteral("keelhouse/inbox"),
            QStringLiteral("keelhouse/logs"), QStringLiteral("Personal/Docs"),
            QStringLiteral("Personal/Projects"), QStringLiteral("Personal/Tasks") });
}

Status ensureWorkspaceFoldersNow(const QString &root, const QString &workspaceName)
{
    const QString folder = workspaceFolder(root, workspaceName);
    if (folder.isEmpty())
        return emptySlugFailure(workspaceName);
    return makeFolders(folder,
        { QStringLiteral("Business Context"), QStringLiteral("Docs"), QStringLiteral("Projects"),
            QStringLiteral("Flows"), QStringLiteral("Tasks/Completed"), QStringLiteral("Tasks/Failed") });
}

Status writeWelcomeNoteNow(const QString &root, const QString &workspaceName, const QString &writtenAt)
{
    const QString folder = workspaceFolder(root, workspaceName);
    if (folder.isEmpty())
        return emptySlugFailure(workspaceName);
    const QString docs = HostPaths::join(folder, QStringLiteral("Docs"));
    // Docs is made here too, so the note can be written whether or not ensureWorkspaceFoldersNow
    // has run.
    if (const Status made = makeFolders(docs, { QString() }); !made)
        return made;
    const QString note = HostPaths::join(docs, QString::fromLatin1(welcomeNoteFileName));
    const auto found = host::files::exists(note);
    if (!found)
        return Status::failure(found.error());
    if (found.value())
        return {}; // written once, never rewritten
    return host::files::writeTextFile(note, welcomeNoteText(writtenAt));
}

QFuture<Status> ensureVaultFolders(host::FileService &files, const QString &root)
{
    return files.run([root] { return ensureVaultFoldersNow(root); });
}

QFuture<Status> ensureWorkspaceFolders(
    host::FileService &files, const QString &root, const QString &workspaceName)
{
    return files.run([root, workspaceName] { return ensureWorkspaceFoldersNow(root, workspaceName); });
}

QFuture<Status> writeWelcomeNote(
    host::FileService &files, const QString &root, const QString &workspaceName, const QString &writtenAt)
{
    return files.run(
        [root, workspaceName, writtenAt] { return writeWelcomeNoteNow(root, workspaceName, writtenAt); });
}

bool watcherIgnores(const QString &path)
{
    // Backslashes become slashes, so paths with either separator match. The check needs a slash on
    // both sides of keelhouse, so a path ending in that folder name is not ignored.
    QString normalised = path;
    normalised.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return normalised.contains(QLatin1String("/keelhouse/"));
}

bool syncScannerSkips(const QString &entryName)
{
    // Matches the exact name or a leading dot, so hidden entries such as .git are skipped, whether
    // file or folder.
    return entryName == QLatin1String("keelhouse") || entryName.startsWith(QLatin1Char('.'));
}

bool syncScannerTakesFile(const QString &fileName)
{
    // The suffix check is case-sensitive, so a file ending in .MD is not taken.
    return !syncScannerSkips(fileName) && isMarkdownName(fileName);
}

bool isMarkdownName(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".md"));
}

} // namespace tw::vault
