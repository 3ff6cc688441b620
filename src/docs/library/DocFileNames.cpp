/*
 * Builds note paths from a folder, a stem and a number. Candidates are tried in order, {stem}.md
 * then {stem}-2.md up to -99, against an existence check passed in by the caller. Paths are split
 * into folder and file name at their last "/".
 */
#include "docs/library/DocFileNames.h"

namespace tw::docs {

namespace {

QString numbered(const QString &folder, const QString &stem, int number)
{
    // Number 1 gives the bare name, so the loops try "plan.md" before "plan-2.md", and no
    // "plan-1.md" is ever produced.
    return number < 2 ? QStringLiteral("%1/%2.md").arg(folder, stem)
                      : QStringLiteral("%1/%2-%3.md").arg(folder, stem).arg(number);
}

} // namespace

QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A path without "/" has an empty folder; fileNameOfPath then returns the whole path, since
    // lastIndexOf gives -1 and mid starts at 0.
    return slash < 0 ? QString() : path.left(slash);
}

QString fileNameOfPath(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

std::optional<QString> syncedFileName(
    const QString &currentPath, const QString &slug, const FileExists &exists)
{
    if (slug.isEmpty())
        return std::nullopt;
    const QString folder = folderOf(currentPath);
    for (int number = 1; number <= kLastNameNumber; ++number) {
        const QString candidate = numbered(folder, slug, number);
        // This is checked before exists, so a file already at the first matching candidate stays
        // put rather than being renamed to another number.
        if (candidate == currentPath)
            return std::nullopt; // already named for its title
        if (!exists(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<QString> freePathIn(const QString &folder, const QString &fileName, const FileExists &exists)
{
    // Only a lower-case ".md" suffix is stripped; numbered adds ".md" back.
    const QString stem = fileName.endsWith(QLatin1String(".md")) ? fileName.chopped(3) : fileName;
    for (int number = 1; number <= kLastNameNumber; ++number) {
        const QString candidate = numbered(folder, stem, number);
        if (!exists(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace tw::docs
