/*
 * Reads the files the context picker offers, as blocking functions meant for the file worker.
 * Business sections come from the fixed section list. Project files come from one folder listing
 * plus a batch read, and are labelled from their header. Candidates for extra files are listed
 * with labels only, and readCandidate fetches the content of one when it is picked. Every path
 * handed back is relative to the folder it was read under.
 */
#include "docs/context/ContextFiles.h"

#include "docs/context/BusinessSections.h"
#include "docs/context/SectionFile.h"
#include "host/ScopedFiles.h"
#include "vault/FrontMatter.h"
#include "vault/VaultLayout.h"

#include <algorithm>

namespace tw::docs {

namespace files = host::files;

namespace {

// A failed listing gives an empty list. Only plain files with markdown names are kept, without
// recursing into subfolders, and they are sorted by QString's case-sensitive ordering.
QStringList markdownNames(const QString &folder)
{
    QStringList names;
    const auto entries = files::listFolder(folder);
    if (!entries.ok())
        return names;
    for (const files::DirEntry &entry : entries.value()) {
        if (entry.isFile && vault::isMarkdownName(entry.name))
            names.append(entry.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

QString withoutMd(const QString &name)
{
    // For example, "notes.md" gives "notes", while "notes.MD" is returned unchanged.
    return name.endsWith(QLatin1String(".md")) ? name.chopped(3) : name;
}

} // namespace

QList<PickerFile> readBusinessFiles(const QString &workspaceFolder)
{
    QList<PickerFile> out;
    for (const BusinessSection &section : businessSections()) {
        const QString path = businessContextPath(section);
        const auto text = files::readTextFile(workspaceFolder + QLatin1Char('/') + path);
        // A missing or unreadable section is skipped, as is, below, one whose content without the
        // header is empty.
        if (!text.ok())
            continue;
        const QString content = contentWithoutHeader(text.value());
        if (!content.isEmpty())
            out.append({ path, section.title, content, {} });
    }
    return out;
}

QList<PickerFile> readProjectFiles(
    const QString &workspaceFolder, const QString &projectFolder, const QString &ownFileName)
{
    const QString folder = workspaceFolder + QLatin1Char('/') + projectFolder;
    const QStringList names = markdownNames(folder);
    // texts matches names by index, so position i of both refers to the same file.
    const QList<host::Result<QString>> texts = files::readTextFilesIn(folder, names);
    QList<PickerFile> own;
    QList<PickerFile> rest;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!texts.at(i).ok())
            continue;
        const QString content = contentWithoutHeader(texts.at(i).value());
        if (content.isEmpty())
            continue;
        // The label comes from the full text's header, while content has the header removed.
        const vault::FrontMatter header = vault::readFrontMatter(texts.at(i).value());
        QString label = header.value(QStringLiteral("name"));
        if (label.isEmpty())
            label = header.value(QStringLiteral("title"));
        if (label.isEmpty())
            label = withoutMd(names.at(i));
        // The path is relative to the scope folder, for example "Projects/acme/acme.md".
        PickerFile file { projectFolder + QLatin1Char('/') + names.at(i), label, content, {} };
        (names.at(i) == ownFileName ? own : rest).append(file);
    }
    // A stable sort keeps the names' order among labels that are equal ignoring case.
    std::stable_sort(rest.begin(), rest.end(), [](const PickerFile &a, const PickerFile &b) {
        return a.label.compare(b.label, Qt::CaseInsensitive) < 0;
    });
    // The own file comes first; since names within one folder are distinct, there is at most one.
    return own + rest;
}

QList<PickerFile> gatherCandidates(const QString &workspaceFolder)
{
    QList<PickerFile> out;
    const QString docs = workspaceFolder + QStringLiteral("/Docs");
    const QStringList docNames = markdownNames(docs);
    const QList<host::Result<QString>> texts = files::readTextFilesIn(docs, docNames);
    for (qsizetype i = 0; i < docNames.size(); ++i) {
        if (!texts.at(i).ok())
            continue;
        QString label = vault::readFrontMatter(texts.at(i).value()).value(QStringLiteral("title"));
        if (label.isEmpty())
            label = withoutMd(docNames.at(i));
        // Content is left empty here and filled only when the candidate is picked, through
        // readCandidate.
        out.append({ QStringLiteral("Docs/") + docNames.at(i), label, {}, QStringLiteral("docs") });
    }
    // Completed tasks are not read at all, so their label comes only from the file name.
    for (const QString &name : markdownNames(workspaceFolder + QStringLiteral("/Tasks/Completed")))
        out.append(
            { QStringLiteral("Tasks/Completed/") + name, withoutMd(name), {}, QStringLiteral("tasks") });
    return out;
}

host::Result<QString> readCandidate(const QString &workspaceFolder, const QString &path)
{
    const auto text = files::readTextFile(workspaceFolder + QLatin1Char('/') + path);
    if (!text.ok())
        return host::Result<QString>::failure(text.error());
    // The failure carries the read's own error.
    return contentWithoutHeader(text.value());
}

} // namespace tw::docs
