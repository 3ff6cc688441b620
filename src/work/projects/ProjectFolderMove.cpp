/*
 * Moves a project's folder to its new place and renames the project file to the new slug, then
 * saves the project there. A failed existence check, folder creation or folder rename returns its
 * status before the save runs.
 */
#include "work/projects/ProjectFolderMove.h"

#include "host/ScopedFiles.h"
#include "vault/ProjectFile.h"

namespace tw::projects {

namespace files = host::files;
using host::Status;

Status moveProjectFolder(const ProjectPlace &from, const ProjectPlace &to, const model::Project &project,
    const QStringList &areaNames, const QString &writtenAt)
{
    if (from != to) {
        const auto targetTaken = files::exists(to.folder());
        if (!targetTaken)
            return Status::failure(targetTaken.error());
        if (targetTaken.value())
            return Status::failure(
                QStringLiteral("%1 already exists; the project stays in %2").arg(to.folder(), from.folder()));
        const auto present = files::exists(from.folder());
        if (!present)
            return Status::failure(present.error());
        // When the old folder is absent, nothing is created or renamed and only the save below
        // runs.
        if (present.value()) {
            // The target scope's Projects folder may not exist yet, and the rename needs its
            // parent, so it is created first.
            if (Status made = files::createFolder(to.scopeFolder + QStringLiteral("/Projects"), true); !made)
                return made;
            if (Status moved = files::rename(from.folder(), to.folder()); !moved)
                return moved;
            // The project file inside still carries the old slug; give it the new one unless the
            // user keeps a file of that name there already.
            const QString staleFile = to.folder() + QLatin1Char('/') + from.slug + QStringLiteral(".md");
            const QString file = to.folder() + QLatin1Char('/') + to.slug + QStringLiteral(".md");
            const auto fileTaken = files::exists(file);
            // The file is renamed only when the slug changed and the new name is known to be free.
            // If that check itself fails, the stale name is kept and the save still runs.
            if (from.slug != to.slug && fileTaken && !fileTaken.value()) {
                const auto stalePresent = files::exists(staleFile);
                if (stalePresent && stalePresent.value()) {
                    if (Status renamed = files::rename(staleFile, file); !renamed)
                        return renamed;
                }
            }
        }
    }
    return vault::saveProjectFile(to.scopeFolder, project, areaNames, writtenAt);
}

} // namespace tw::projects
