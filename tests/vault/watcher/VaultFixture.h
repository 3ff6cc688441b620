/*
 * Gives the vault tests two file helpers and one fixture. writeFile creates missing parent folders
 * and reports whether every byte was written. editHeader rewrites one key inside the header block
 * that vault::findHeaderBlock locates. VaultFixture fills the stores inherited from StoreFixture:
 * the project files are saved directly through vault::saveProjectFile and the document through
 * writeFile, while the run, tasks and template are only added to the stores. It then waits on
 * settle() and stops if any task still lacks a file path. The path getters are fixed strings built
 * from the vault path, so they hold only for the names used in the constructor.
 */
#pragma once

// A vault made by the application itself: workspace "Acme" with project "Launch" (a run of two
// tasks), flow template "Weekly Review", a document, and a personal project — all written
// through the stores, with a real index file. Tests then change the files as another program
// would and look at the stores, the index and the files.

#include "StoreFixture.h"

#include "model/stores/ChangeBatch.h"
#include "vault/FrontMatter.h"
#include "vault/NoteFile.h"
#include "vault/ProjectFile.h"
#include "vault/VaultLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tw::test {

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates the parent folders first, so a path such as Docs/research/market.md works in a
    // folder that does not exist yet; if this fails, open below fails and the call returns false.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // Truncate keeps a shorter new text from leaving a tail of the old content behind.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as failure; the file is closed when `f` goes out of scope.
    return f.write(bytes) == bytes.size();
}

inline bool writeFile(const QString &path, const QString &text)
{
    // The text is written as UTF-8.
    return writeFile(path, text.toUtf8());
}

// Replaces the value of `key` in the header of the file at `path` (adding it when missing).
inline bool editHeader(const QString &path, const QString &key, const QString &value)
{
    const QString text = readFile(path);
    const auto block = vault::findHeaderBlock(text);
    // A file without a header block is left untouched and the call returns false.
    if (!block)
        return false;
    // Only the text up to linesEnd is split; everything after it is appended back unchanged below.
    // A line matches only when it starts with the exact key and a colon, so "status: x" matches
    // "status" but "status : x" does not; every matching line is replaced.
    QStringList lines = text.left(block->linesEnd).split(QLatin1Char('\n'));
    bool found = false;
    for (QString &line : lines)
        if (line.startsWith(key + QLatin1Char(':'))) {
            line = key + QStringLiteral(": ") + value;
            found = true;
        }
    // A missing key is inserted before the last piece of the split, so it lands ahead of whatever
    // follows the header's last newline before linesEnd.
    if (!found)
        lines.insert(lines.size() - 1, key + QStringLiteral(": ") + value);
    return writeFile(path, lines.join(QLatin1Char('\n')) + text.mid(block->linesEnd));
}

class VaultFixture : public StoreFixture {
public:
    VaultFixture()
    {
        workspace.id = QStringLiteral("ws-1");
        workspace.name = QStringLiteral("Acme");
        // The workspace and vault path are set in the stores before any folder or file is made.
        stores->workspaces().setWorkspaces({ workspace });
        stores->vault().setVaultPath(vaultPath);
        vault::ensureVaultFoldersNow(vaultPath);
        vault::ensureWorkspaceFoldersNow(vaultPath, workspace.name);

        project.id = QStringLiteral("proj-1");
        project.workspaceId = workspace.id;
        project.name = QStringLiteral("Launch");
        project.description = QStringLiteral("Ship it");
        project.goal = QStringLiteral("Be first");
        project.owner = QStringLiteral("Ada");
        project.createdAt = project.updatedAt = QStringLiteral("2025-01-01T00:00:00.000Z");
        addProject(project, ws());

        // The personal project copies the first one, so it shares the description, goal, owner and
        // timestamps; only the id, workspace id, scope and name differ.
        personal = project;
        personal.id = QStringLiteral("proj-2");
        personal.workspaceId = personal.scope = QStringLiteral("personal");
        personal.name = QStringLiteral("Garden");
        // Saved under the Personal folder rather than ws(), which is where personalFile() looks.
        addProject(personal, vaultPath + QStringLiteral("/Personal"));

        model::FlowRun run;
        run.id = QStringLiteral("run-1");
        run.projectId = project.id;
        // This is the id of the flow template added further down.
        run.templateId = QStringLiteral("tmpl-1");
        run.name = QStringLiteral("Sprint One");
        run.createdAt = run.updatedAt = project.createdAt;
        stores->runs().addRun(run);
        stores->index().upsertRun(run);
        for (int i = 1; i <= 2; ++i) {
            model::Task task;
            // The ids are task-100-1 and task-100-2, the ones taskFile(i) looks up.
            task.id = QStringLiteral("task-100-%1").arg(i);
            task.workflowRunId = run.id;
            task.title = QStringLiteral("Step %1").arg(i);
            task.status = model::TaskStatus::Pending;
            task.order = i;
            task.createdAt = task.updatedAt = project.createdAt;
            stores->tasks().addTask(task);
        }

        model::FlowTemplate flow;
        flow.id = QStringLiteral("tmpl-1");
        flow.workspaceId = workspace.id;
        flow.name = QStringLiteral("Weekly Review");
        flow.description = QStringLiteral("Every Friday");
        model::TemplateTask step;
        step.id = QStringLiteral("ttask-1");
        step.title = QStringLiteral("Collect notes");
        flow.tasks = { step };
        flow.createdAt = flow.updatedAt = project.createdAt;
        stores->templates().addTemplate(flow);

        writeFile(docPath(),
            vault::noteText(QStringLiteral("# Plan\n\nFirst draft.\n"),
                { { QStringLiteral("title"), QStringLiteral("Plan") } }, 1'700'000'000'000));
        // qFatal ends the whole test program, not just the current test function.
        if (!settle())
            qFatal("the fixture's writes did not finish");
        // Every task has its file now.
        for (const auto &task : stores->tasks().tasks())
            if (task.filePath.isEmpty())
                qFatal("task %s has no file", qPrintable(task.id));
    }

    // The folder and file names below are spelled out by hand ("Acme" as acme, "Launch" as launch,
    // "Sprint One" as sprint-one, "Weekly Review" as weekly-review). A name changed in the
    // constructor must be changed here too.
    QString ws() const { return vaultPath + QStringLiteral("/acme"); }
    QString projectFolder() const { return ws() + QStringLiteral("/Projects/launch"); }
    QString projectFile() const { return projectFolder() + QStringLiteral("/launch.md"); }
    QString runFile() const { return projectFolder() + QStringLiteral("/sprint-one.md"); }
    QString taskFile(int i) const
    {
        // Returns the path the task store recorded; only 1 and 2 name tasks the constructor made.
        return stores->tasks().findById(QStringLiteral("task-100-%1").arg(i))->filePath;
    }
    QString flowFile() const { return ws() + QStringLiteral("/Flows/weekly-review.md"); }
    QString docPath() const { return ws() + QStringLiteral("/Docs/plan.md"); }
    QString personalFile() const { return vaultPath + QStringLiteral("/Personal/Projects/garden/garden.md"); }

    // Runs the SQL against the fixture's index file; the tests compare each row as a single
    // string, e.g. "ws-1|New Thing".
    QStringList index(const QString &query) const { return queryIndex(dbPath(), query); }

    // These hold the records as the constructor built them, not later store state.
    model::Workspace workspace;
    model::Project project;
    model::Project personal;

private:
    // Each project goes to the store, then the index, then its file under `scopeFolder`.
    void addProject(const model::Project &p, const QString &scopeFolder)
    {
        stores->projects().addProject(p);
        stores->index().upsertProject(p);
        vault::saveProjectFile(scopeFolder, p, {}, p.updatedAt);
    }
};

} // namespace tw::test
