#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace tw::docs {

// Whether a file exists at a path (a read would succeed). The rules below take it as a function
// so that they are table-tested without a disk; the file jobs pass the scoped file check.
using FileExists = std::function<bool(const QString &path)>;

// The highest number a taken name is tried with: {slug}-2.md … {slug}-99.md.
inline constexpr int kLastNameNumber = 99;

// The path a document at `currentPath` should move to so that its file name follows its title,
// given the folder slug of that title: {slug}.md in the same folder, else the first of
// {slug}-2.md … {slug}-99.md that no other file has. Nothing when the slug is empty, when the
// name found is the current one, or when every name is taken (the file then keeps its name rather
// than overwrite another document).
std::optional<QString> syncedFileName(
    const QString &currentPath, const QString &slug, const FileExists &exists);

// A name in `folder` for a file that wants to be called `fileName` ("plan.md") and must not
// replace anything: the name itself, else plan-2.md … plan-99.md. Nothing when all are taken.
std::optional<QString> freePathIn(const QString &folder, const QString &fileName, const FileExists &exists);

// The parent folder and the file name of a path ("/" separators).
QString folderOf(const QString &path);
QString fileNameOfPath(const QString &path);

} // namespace tw::docs
