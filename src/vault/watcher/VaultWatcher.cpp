/*
 * Turns folder-watch notifications into store updates. onChanged queues each notification as a
 * Job, and startNext takes a snapshot on the UI thread of which slug owns which workspace and
 * where each project folder and template file lies. readChanges then places, dedups and reads the
 * paths on the stores' file worker, and handleRead applies the reads in slices of kSlice items per
 * event-loop turn, re-queuing paths whose record the application touched in the meantime. Absences
 * wait in m_removals until checkRemovals, driven by m_graceTimer, confirms them on the worker. A
 * serial bumped by store signals the watcher did not cause decides staleness, and m_generation
 * discards continuations that outlive a stop().
 */
#include "vault/watcher/VaultWatcher.h"

#include "host/FileService.h"
#include "host/ScopedFiles.h"
#include "model/stores/ChangeBatch.h"
#include "model/stores/Stores.h"
#include "vault/ChangedFileRules.h"
#include "vault/DocumentFiles.h"
#include "vault/ProjectFile.h"
#include "vault/ProjectLocator.h"
#include "vault/TemplateFile.h"
#include "vault/VaultLayout.h"
#include "vault/WatchedPath.h"
#include "vault/WorkspaceDocScanner.h"
#include "vault/watcher/Log.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QSet>

#include <optional>

namespace tw::vault {

namespace files = host::files;

namespace {

// Paths applied to the stores per turn of the event loop: a burst of thousands is handled in
// slices so that the interface thread stays responsive.
constexpr qsizetype kSlice = 500;
// Paths listed in one "[vault-watch] event" line; the rest are counted.
constexpr qsizetype kLoggedPaths = 20;

// Key prefixes for m_localChanges and m_removals: a key is a prefix followed by the record id,
// e.g. "task:" + "t1" gives "task:t1", and checkRemovals strips the prefix with
// mid(prefix.size()).
const QString kProject = QStringLiteral("project:");
const QString kRun = QStringLiteral("run:");
const QString kTask = QStringLiteral("task:");
const QString kTemplate = QStringLiteral("template:");

// Only paths ending in ".md" are read and applied; any other path can still set notify but gets an
// empty FileRead. The test is case-sensitive, so "Note.MD" is skipped.
bool isMarkdown(const QString &path)
{
    return path.endsWith(QLatin1String(".md"));
}

// Both a pending removal's sinceMs and the current time in checkRemovals come from here, so only
// differences between two values are used.
qint64 monotonicMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

// One changed path with the workspace it belongs to.
struct WatchItem {
    // Items whose handler is None are never added to a job's items, so every item reaching
    // handleRead names a real handler.
    WatchedPath::Handler handler = WatchedPath::Handler::None;
    QString workspaceId;
    // Absolute workspace folder: the root, a slash and the workspace's slug.
    QString workspaceFolder;
    QString path;
};

// A notification job carries only raw paths; a retry job built in handleRead carries only already
// placed items and no paths.
struct VaultWatcher::Job {
    QStringList paths; // as the watch reported them
    QList<WatchItem> items; // already placed (paths read again)
};

// What one file looked like when read.
struct FileRead {
    // exists is also true when the existence check itself failed, so a failed check never
    // schedules a removal; readable is true only for a file actually read.
    bool exists = false;
    bool readable = false;
    // Only one of header and doc is filled: doc for the Docs handler, header for Flows and
    // Projects.
    FrontMatter header;
    std::optional<model::VaultDoc> doc; // for documents
};

// Shared through a shared_ptr between the worker lambda and the slices of handleRead. The first
// half is a snapshot of the stores taken in startNext, so the worker reads folders and files but
// never the stores.
struct VaultWatcher::ReadResult {
    // Filled on the interface thread.
    QHash<QString, QString> workspaces; // folder slug -> workspace id
    struct Place {
        QString workspaceId;
        QString path;
    };
    // Holds only projects and templates of workspaces that own a folder slug; the others are never
    // checked for absence.
    QHash<QString, Place> projectFolders; // project id -> the folder its files are in
    QHash<QString, Place> templateFiles; // template id -> its flow file
    // Compared in changedSince: a record whose local serial is above this one changed after the
    // snapshot, so the file read for it may be older than the record.
    quint64 serial = 0; // local changes up to this one happened before the reads
    QString now;
    // Filled on the file worker.
    QList<WatchItem> items; // each path once, with what a rescan found
    // Indexed in step with items: reads[i] belongs to items[i], which handleRead relies on.
    QList<FileRead> reads; // one per item
    QSet<QString> missingProjects; // project ids whose folder is gone
    QSet<QString> missingTemplates; // template ids whose file is gone
    bool notify = false; // a path in the vault outside keelhouse
};

namespace {

struct RemovalEntry {
    QString key;
    QString path; // the folder or file whose absence the removal waits on
};

// Result of the worker pass in checkRemovals, applied afterwards on the UI thread.
struct RemovalCheck {
    QSet<QString> stillMissing; // keys
    QHash<QString, MovedProject> moved; // project id -> where its file turned up
};

// True when `path` is known to be missing while the workspace folder holding it is there. A
// workspace folder gone as a whole (moved away, replaced by a sync tool, an unmounted drive)
// says nothing about the records in it, and an answer the system could not give is no proof of
// absence either.
bool goneFromItsWorkspace(const QString &root, const QString &path)
{
    // Example: root "/v" and path "/v/Work/Projects/Alpha" are tested against the workspace folder
    // "/v/Work". A failed check, a path that exists, or a path outside the root all give false.
    const auto present = files::exists(path);
    if (!present || present.value() || !path.startsWith(root + QLatin1Char('/')))
        return false;
    // section(..., 0, 0) takes the first segment after the root, e.g. "Work" from
    // "Work/Projects/Alpha".
    const QString workspace
        = root + QLatin1Char('/') + path.mid(root.size() + 1).section(QLatin1Char('/'), 0, 0);
    const auto folder = files::exists(workspace);
    // A path that is the workspace folder itself is never reported gone, since that absence would
    // mean the whole workspace left.
    return workspace != path && folder && folder.value();
}

FileRead readWatchedFile(const QString &root, const WatchItem &item, const QString &now)
{
    FileRead read;
    const auto present = files::exists(item.path);
    // A path confirmed missing is returned with readable false, which is the only case in which
    // handleRead may schedule a task removal.
    read.exists = !present || present.value(); // an unknown answer counts as present: never remove on it
    if (!present || !present.value())
        return read;
    // A link leading out of the vault is not followed.
    if (!files::inScopeUnder(item.path, root))
        return read;
    // A file that exists but cannot be read keeps exists true and readable false, so handleRead
    // skips it without scheduling a removal.
    const auto text = files::readTextFile(item.path);
    if (!text)
        return read;
    read.readable = true;
    // Documents are parsed into a full VaultDoc for the index; flow and project files only need
    // their front matter.
    if (item.handler == WatchedPath::Handler::Docs)
        read.doc = vaultDocFromText(item.path, item.workspaceId, text.value(), now);
    else
        read.header = readFrontMatter(text.value());
    return read;
}

// Every markdown file a handler looks at in a workspace folder, for a rescan.
QList<WatchItem> workspaceFiles(const QString &workspaceId, const QString &folder)
{
    // Flows is listed one level deep while Docs and Projects are listed recursively; symlinked
    // files are skipped, and a missing folder adds nothing.
    QList<WatchItem> items;
    const auto add
        = [&](WatchedPath::Handler handler, const QString &dir, QDirIterator::IteratorFlags flags) {
              QDirIterator it(dir, { QStringLiteral("*.md") }, QDir::Files | QDir::NoSymLinks, flags);
              while (it.hasNext())
                  items.append({ handler, workspaceId, folder, it.next() });
          };
    add(WatchedPath::Handler::Flows, folder + QStringLiteral("/Flows"), QDirIterator::NoIteratorFlags);
    add(WatchedPath::Handler::Docs, folder + QStringLiteral("/Docs"), QDirIterator::Subdirectories);
    add(WatchedPath::Handler::Projects, folder + QStringLiteral("/Projects"), QDirIterator::Subdirectories);
    return items;
}

} // namespace

// Runs on the file worker, so it uses only the snapshot in result and the file system, never the
// stores.
void VaultWatcher::readChanges(const QString &root, const Job &job, ReadResult &result)
{
    // Each path once, in the order first reported (a file created and then written is both).
    QSet<QString> seen;
    // Only workspaces with a Projects or Flows path in this job get their project folders or
    // template files checked, so an unrelated change never tests every record's path.
    QSet<QString> projectChecks; // workspaces whose Projects folder a path points into
    QSet<QString> flowChecks;
    const auto add = [&](const WatchItem &item) {
        if (seen.contains(item.path))
            return;
        seen.insert(item.path);
        result.items.append(item);
        if (item.handler == WatchedPath::Handler::Projects)
            projectChecks.insert(item.workspaceId);
        else if (item.handler == WatchedPath::Handler::Flows)
            flowChecks.insert(item.workspaceId);
    };
    for (const WatchItem &item : job.items)
        add(item);
    for (const QString &path : job.paths) {
        const WatchedPath place = placeWatchedPath(root, path);
        // A reported path that places as the root itself stands for dropped changes, so every
        // owned workspace is rescanned. Because add skips paths already seen, a path that was
        // reported earlier keeps its first item.
        if (place.path == root) {
            // The system dropped changes (its queue overflowed): look at everything again.
            result.notify = true;
            for (auto it = result.workspaces.cbegin(); it != result.workspaces.cend(); ++it)
                for (const WatchItem &item : workspaceFiles(it.value(), root + QLatin1Char('/') + it.key()))
                    add(item);
            continue;
        }
        // Any path outside keelhouse makes the whole job tell sync, even if no handler owns it.
        result.notify = result.notify || place.isVaultChange;
        const auto ws = result.workspaces.constFind(place.topFolder);
        // Personal, or a folder no workspace owns: only sync hears of it.
        if (place.handler != WatchedPath::Handler::None && ws != result.workspaces.cend())
            add({ place.handler, *ws, root + QLatin1Char('/') + place.topFolder, place.path });
    }
    // A project lands in missingProjects only if its folder is gone while its workspace folder is
    // present; the same rule applies to templates below.
    for (auto it = result.projectFolders.cbegin(); it != result.projectFolders.cend(); ++it)
        if (projectChecks.contains(it->workspaceId) && goneFromItsWorkspace(root, it->path))
            result.missingProjects.insert(it.key());
    for (auto it = result.templateFiles.cbegin(); it != result.templateFiles.cend(); ++it)
        if (flowChecks.contains(it->workspaceId) && goneFromItsWorkspace(root, it->path))
            result.missingTemplates.insert(it.key());
    // Reads are appended in item order so the indices of reads and items match; non-markdown items
    // get a default FileRead and are skipped later.
    result.reads.reserve(result.items.size());
    for (const WatchItem &item : std::as_const(result.items))
        result.reads.append(isMarkdown(item.path) ? readWatchedFile(root, item, result.now) : FileRead {});
}

VaultWatcher::VaultWatcher(stores::Stores &stores, QObject *parent)
    : QObject(parent)
    , m_stores(stores)
{
    // Folders with this name are excluded from the watch before it is ever started.
    m_watch.setExcludedFolderNames({ QStringLiteral("keelhouse") });
    connect(&m_watch, &host::FolderWatch::ready, this, &VaultWatcher::ready);
    connect(&m_watch, &host::FolderWatch::changed, this, &VaultWatcher::onChanged);
    // Single-shot: checkRemovals re-arms it with the time until the next pending removal falls
    // due.
    m_graceTimer.setSingleShot(true);
    connect(&m_graceTimer, &QTimer::timeout, this, &VaultWatcher::checkRemovals);
    // These connections last for the watcher's whole life, so local changes keep being counted
    // even while no watch runs.
    trackLocalChanges();
}

VaultWatcher::~VaultWatcher()
{
    stop();
}

bool VaultWatcher::start(const QString &root)
{
    // Stopping first bumps the generation and clears the queue and pending removals, so nothing
    // from the previous root is applied under the new one.
    stop();
    QString base = root;
    // Trailing slashes are trimmed so that prefix checks of the form root + '/' work, e.g. "/v//"
    // becomes "/v"; a lone "/" is kept.
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // Leaves m_root empty, so onChanged ignores any notification.
    if (base.isEmpty() || !QFileInfo(base).isDir())
        return true; // nothing to watch
    m_root = base;
    m_watch.setEngine(m_engine);
    const host::Status started = m_watch.start({ base }, true, debounceMs);
    if (!started) {
        qCWarning(
            lcVaultWatch, "[vault-watch] cannot watch %s: %s", qPrintable(base), qPrintable(started.error()));
        // With m_root empty, any notification arriving after a failed start is ignored.
        m_root.clear();
        return false;
    }
    qCInfo(lcVaultWatch, "[vault-watch] watching %s", qPrintable(base));
    return true;
}

void VaultWatcher::stop()
{
    // Bumping m_generation makes every continuation already in flight (a read, a slice timer, a
    // removal check) return without touching the stores. m_busy and m_checkingRemovals are reset
    // here because those continuations no longer will.
    m_watch.stop();
    ++m_generation;
    m_root.clear();
    m_queue.clear();
    m_busy = false;
    m_removals.clear();
    m_graceTimer.stop();
    m_checkingRemovals = false;
}

bool VaultWatcher::isIdle() const
{
    return !m_busy && m_queue.isEmpty() && m_removals.isEmpty() && !m_checkingRemovals;
}

void VaultWatcher::maybeIdle()
{
    if (isIdle())
        emit idle();
}

// ---- Local changes -----------------------------------------------------------------------

void VaultWatcher::trackLocalChanges()
{
    // on(prefix) builds a slot for a store signal carrying an id, which records the prefixed key
    // as locally changed.
    const auto on = [this](const QString &prefix) {
        return [this, prefix](const QString &id) { localChange(prefix + id); };
    };
    // A whole-store reset names no ids, so m_resetSerial makes changedSince true for every key
    // against any snapshot taken before it.
    const auto reset = [this] {
        if (!m_applying)
            m_resetSerial = ++m_serial;
    };
    auto &projects = m_stores.projects();
    connect(&projects, &stores::ProjectStore::projectAdded, this, on(kProject));
    // The changed-field set is ignored: a change to any field marks the whole record as locally
    // changed.
    connect(&projects, &stores::ProjectStore::projectChanged, this,
        [this](const QString &id, stores::ProjectFields) { localChange(kProject + id); });
    connect(&projects, &stores::ProjectStore::projectRemoved, this, on(kProject));
    connect(&projects, &stores::ProjectStore::projectsReset, this, reset);
    auto &runs = m_stores.runs();
    connect(&runs, &stores::RunStore::runAdded, this, on(kRun));
    connect(&runs, &stores::RunStore::runChanged, this,
        [this](const QString &id, stores::RunFields) { localChange(kRun + id); });
    connect(&runs, &stores::RunStore::runRemoved, this, on(kRun));
    connect(&runs, &stores::RunStore::runsReset, this, reset);
    auto &tasks = m_stores.tasks();
    connect(&tasks, &stores::TaskStore::taskAdded, this, on(kTask));
    connect(&tasks, &stores::TaskStore::taskChanged, this,
        [this](const QString &id, stores::TaskFields) { localChange(kTask + id); });
    connect(&tasks, &stores::TaskStore::taskRemoved, this, on(kTask));
    connect(&tasks, &stores::TaskStore::tasksReset, this, reset);
    auto &templates = m_stores.templates();
    connect(&templates, &stores::TemplateStore::templateAdded, this, on(kTemplate));
    connect(&templates, &stores::TemplateStore::templateChanged, this,
        [this](const QString &id, stores::TemplateFields) { localChange(kTemplate + id); });
    connect(&templates, &stores::TemplateStore::templateRemoved, this, on(kTemplate));
    connect(&templates, &stores::TemplateStore::templatesReset, this, reset);
}

void VaultWatcher::localChange(const QString &key)
{
    // Skipped while the watcher applies its own updates; otherwise its own patches would count as
    // application changes and send the same files into retry after retry.
    if (!m_applying)
        m_localChanges.insert(key, ++m_serial);
}

bool VaultWatcher::changedSince(const QString &key, quint64 serial) const
{
    // Example: with a snapshot at serial 7, a project change recorded as 9 makes the project
    // stale, while a key never changed reads 0 and is not stale.
    return m_resetSerial > serial || m_localChanges.value(key, 0) > serial;
}

// ---- Notifications -----------------------------------------------------------------------

void VaultWatcher::onChanged(const QList<host::WatchEvent> &events)
{
    // An empty root means no watch is running (never started, stopped, or failed to start).
    if (m_root.isEmpty())
        return;
    // Only logged and queued here: placing and reading thousands of paths is the worker's.
    Job job;
    for (const host::WatchEvent &event : events) {
        // Only the first kLoggedPaths paths are logged; e.g. 25 paths log 20 and "… and 5 more".
        QStringList shown = event.paths.mid(0, kLoggedPaths);
        if (event.paths.size() > kLoggedPaths)
            shown << QStringLiteral("… and %1 more").arg(event.paths.size() - kLoggedPaths);
        qCInfo(lcVaultWatch, "[vault-watch] event %s %s", qPrintable(host::watchEventKindName(event.kind)),
            qPrintable(shown.join(QStringLiteral(", "))));
        job.paths.append(event.paths);
    }
    // One Job per notification; startNext begins it only when no earlier job is still being read
    // or applied.
    m_queue.append(std::make_shared<Job>(std::move(job)));
    startNext();
}

void VaultWatcher::startNext()
{
    // Jobs are handled one at a time; m_busy stays true across all slices of a job until
    // finishJob.
    if (m_busy || m_queue.isEmpty())
        return;
    m_busy = true;
    const std::shared_ptr<Job> job = m_queue.takeFirst();

    // Workspace folders by slug (the first workspace of a slug owns its folder), and what the
    // handlers' first steps look for there: the projects' folders and the templates' files.
    auto result = std::make_shared<ReadResult>();
    QHash<QString, QString> folders; // workspace id -> folder
    // folderSlug may give two workspaces the same slug; the first in store order keeps the folder
    // and the others get none, so their projects and templates are not tracked here.
    for (const model::Workspace &ws : m_stores.workspaces().workspaces()) {
        const QString slug = folderSlug(ws.name);
        if (slug.isEmpty() || result->workspaces.contains(slug))
            continue;
        result->workspaces.insert(slug, ws.id);
        folders.insert(ws.id, m_root + QLatin1Char('/') + slug);
    }
    for (const model::Project &project : m_stores.projects().projects())
        if (const auto ws = folders.constFind(project.workspaceId); ws != folders.cend())
            result->projectFolders.insert(
                project.id, { project.workspaceId, projectFolderPath(*ws, project) });
    for (const model::FlowTemplate &flow : m_stores.templates().templates())
        if (const auto ws = folders.constFind(flow.workspaceId); ws != folders.cend())
            result->templateFiles.insert(
                flow.id, { flow.workspaceId, templateFilePath(*ws, flow.name, flow.id) });
    // Local changes counted after this point mark their records stale against this job's reads.
    result->serial = m_serial;
    result->now = m_stores.clock().nowIso();
    // Root and generation are copied for the lambdas, since stop() may clear m_root before the
    // worker runs.
    const QString root = m_root;
    const quint64 generation = m_generation;
    // The read is queued on the file worker behind the stores' pending writes, and the
    // continuation runs on this object's thread.
    m_stores.fileService()
        .run([job, result, root]() -> bool {
            readChanges(root, *job, *result);
            return true;
        })
        .then(this, [this, job, result, generation](bool) {
            // A stop() or restart since the read began drops its result; that stop() has already
            // reset m_busy.
            if (generation != m_generation)
                return;
            handleRead(job, result, 0);
        });
}

void VaultWatcher::handleRead(
    const std::shared_ptr<Job> &job, const std::shared_ptr<ReadResult> &read, qsizetype from)
{
    // Paths whose record the application changed after the snapshot. Since the worker runs in
    // order with the stores' writes, reading them again sees the application's write.
    Job retry; // paths whose record the application changed while they were read
    QList<model::VaultDoc> docs;
    bool docsChanged = false;
    // Built at most once per slice, on the first deleted task file that needs it.
    QHash<QString, QString> taskByPath; // made when a deleted task file needs it
    {
        // The inner block ends the batch while m_applying is still true, so anything the stores
        // emit when the batch closes also counts as the watcher's own doing.
        m_applying = true;
        stores::ChangeBatch batch(m_stores);
        const qint64 now = monotonicMs();
        // Folder and file absences apply once per job, in its first slice only.
        if (from == 0) {
            for (const QString &id : read->missingProjects)
                if (!changedSince(kProject + id, read->serial))
                    m_removals.insert(kProject + id, { read->projectFolders.value(id).path, now });
            for (const QString &id : read->missingTemplates)
                if (!changedSince(kTemplate + id, read->serial))
                    m_removals.insert(kTemplate + id, { read->templateFiles.value(id).path, now });
        }
        // Example: 1200 items are applied as 0–499, 500–999 and 1000–1199, one slice per
        // event-loop turn.
        const qsizetype end = std::min(read->items.size(), from + kSlice);
        for (qsizetype i = from; i < end; ++i) {
            const WatchItem &item = read->items.at(i);
            const FileRead &file = read->reads.at(i);
            if (!isMarkdown(item.path))
                continue;
            if (item.handler == WatchedPath::Handler::Docs) {
                // docsVersion is bumped for any document path in the slice, even when the index is
                // not ready to take the change.
                docsChanged = true;
                if (!m_stores.index().isReady())
                    continue;
                if (file.doc)
                    docs.append(*file.doc);
                else if (!file.readable)
                    m_stores.index().deleteDoc(item.path);
                continue;
            }
            // Unreadable files outside Docs only matter when they are confirmed deleted task
            // files; an existing but unreadable file leaves its record as it is.
            if (!file.readable) {
                // A deleted task file deletes its task, once the file stays gone (see checkRemovals).
                if (file.exists || item.handler != WatchedPath::Handler::Projects
                    || !item.path.contains(QLatin1String("/tasks/")))
                    continue;
                if (taskByPath.isEmpty())
                    for (const model::Task &t : m_stores.tasks().tasks())
                        if (!t.filePath.isEmpty())
                            taskByPath.insert(t.filePath, t.id);
                const model::Task *task = m_stores.tasks().findById(taskByPath.value(item.path));
                // A task with no recorded path under this name is looked up by the ids that
                // taskIdsFromFileName finds in the file's name, using the first that matches.
                if (!task)
                    for (const QString &id : taskIdsFromFileName(fileNameOf(item.path)))
                        if ((task = m_stores.tasks().findById(id)))
                            break;
                if (task && !changedSince(kTask + task->id, read->serial))
                    m_removals.insert(
                        kTask + task->id, { task->filePath.isEmpty() ? item.path : task->filePath, now });
                continue;
            }
            // Front matter without an id changes nothing, and a file never creates a record that
            // is missing from the stores.
            const QString id = file.header.value(QStringLiteral("id"));
            if (id.isEmpty())
                continue;
            const QString type = file.header.value(QStringLiteral("type"));
            // A stale record is not overwritten: its item goes into the retry job and is read
            // again.
            const auto stale = [&](const QString &key) {
                if (!changedSince(key, read->serial))
                    return false;
                retry.items.append(item);
                return true;
            };
            if (item.handler == WatchedPath::Handler::Flows) {
                const model::FlowTemplate *flow = m_stores.templates().findById(id);
                // Only a file typed flow-template whose template exists is applied.
                if (type != QLatin1String("flow-template") || !flow || stale(kTemplate + id))
                    continue;
                // templateFileChange gives no update when the file matches the template, so a file
                // the application wrote itself changes nothing.
                if (const auto update = templateFileChange(file.header, *flow)) {
                    stores::TemplateChanges changes;
                    changes.name = update->name;
                    changes.description = update->description;
                    changes.tasks = update->tasks;
                    changes.flowDependsOnTemplateIds = update->flowDependsOnTemplateIds;
                    m_stores.templates().updateTemplate(id, changes);
                }
                continue;
            }
            // Projects-folder files are routed by their type field, not by where they lie, so
            // project, run and task files may sit at any depth.
            if (type == QLatin1String("project")) {
                const model::Project *project = m_stores.projects().findProject(id);
                if (!project || stale(kProject + id))
                    continue;
                if (const auto fields = projectFileChange(file.header, *project)) {
                    stores::ProjectChanges changes;
                    changes.name = fields->name;
                    changes.description = fields->description;
                    changes.status = fields->status;
                    m_stores.projects().updateProject(id, changes);
                }
            } else if (type == QLatin1String("flow-run")) {
                const model::FlowRun *run = m_stores.runs().findById(id);
                if (!run || stale(kRun + id))
                    continue;
                // read->now is handed to the comparison with the other fields; changes are applied
                // through patchFromDisk rather than a regular update.
                if (const auto fields = runFileChange(file.header, *run, read->now)) {
                    stores::RunChanges changes;
                    changes.name = fields->name;
                    changes.status = fields->status;
                    changes.dependsOnRunIds = fields->dependsOnRunIds;
                    changes.updatedAt = fields->updatedAt;
                    m_stores.runs().patchFromDisk(id, changes);
                }
            } else if (type == QLatin1String("task")) {
                const model::Task *task = m_stores.tasks().findById(id);
                if (!task || stale(kTask + id))
                    continue;
                if (const auto fields = taskFileChange(file.header, *task, read->now)) {
                    stores::TaskChanges changes;
                    changes.status = fields->status;
                    changes.title = fields->title;
                    changes.priority = fields->priority;
                    changes.assigneeId = fields->assigneeId;
                    changes.assigneeType = fields->assigneeType;
                    changes.skillId = fields->skillId;
                    changes.dueDate = fields->dueDate;
                    changes.contextFiles = fields->contextFiles;
                    changes.updatedAt = fields->updatedAt;
                    m_stores.tasks().patchFromDisk(id, changes);
                }
            }
        }
        // All documents in the slice are upserted in a single call.
        if (!docs.isEmpty())
            m_stores.index().upsertDocs(docs);
        if (docsChanged)
            m_stores.docsVersion().bump();
    }
    m_applying = false;

    // The retry job queues behind any jobs already waiting and starts from finishJob's startNext.
    if (!retry.items.isEmpty())
        m_queue.append(std::make_shared<Job>(std::move(retry)));
    // The timer is not started while a check is running; that check's continuation starts it
    // instead.
    if (!m_removals.isEmpty() && !m_graceTimer.isActive() && !m_checkingRemovals)
        m_graceTimer.start(m_graceMs);

    // Remaining slices run on later turns of the event loop, each bailing out if the generation
    // changed in between.
    if (from + kSlice < read->items.size()) {
        const quint64 generation = m_generation;
        QTimer::singleShot(0, this, [this, job, read, from, generation] {
            if (generation == m_generation)
                handleRead(job, read, from + kSlice);
        });
        return;
    }
    finishJob(read);
}

void VaultWatcher::finishJob(const std::shared_ptr<ReadResult> &read)
{
    m_busy = false;
    // Retry jobs carry no raw paths, so they never set notify and never tell sync a second time.
    if (read->notify && m_onVaultChange)
        m_onVaultChange();
    // The next job starts before the idle check, so idle is not emitted while work is still
    // queued.
    startNext();
    maybeIdle();
}

// ---- Removals after their grace period -------------------------------------------------------

void VaultWatcher::checkRemovals()
{
    // While a check is running, a timer firing does nothing; the check's continuation restarts the
    // timer for whatever is still pending.
    if (m_removals.isEmpty() || m_checkingRemovals)
        return;
    const qint64 now = monotonicMs();
    QList<RemovalEntry> due;
    qint64 nextDue = -1;
    // Example: grace 1500 ms, an entry since 1000 and now 2000 is not due yet, so nextDue is 2500
    // and the timer waits 500 ms.
    for (auto it = m_removals.cbegin(); it != m_removals.cend(); ++it) {
        const qint64 since = it->sinceMs;
        if (now - since >= m_graceMs)
            due.append({ it.key(), it->path });
        else if (nextDue < 0 || since + m_graceMs < nextDue)
            nextDue = since + m_graceMs;
    }
    if (nextDue >= 0)
        m_graceTimer.start(int(std::max<qint64>(1, nextDue - now)));
    if (due.isEmpty())
        return;
    // Due entries leave the pending set before they are checked: one found present again is simply
    // dropped until a later notification re-adds it.
    for (const RemovalEntry &entry : due)
        m_removals.remove(entry.key);

    // Projects gone from their folder: where their file might have gone, by Projects folder.
    QHash<QString, QHash<QString, QString>> projectsByFolder;
    for (const RemovalEntry &entry : due) {
        if (!entry.key.startsWith(kProject))
            continue;
        const QString id = entry.key.mid(kProject.size());
        if (const model::Project *project = m_stores.projects().findProject(id))
            projectsByFolder[QFileInfo(entry.path).path()].insert(id, project->name);
    }
    m_checkingRemovals = true;
    // Any local change counted after this serial cancels the removal or move of that record.
    const quint64 serial = m_serial;
    const quint64 generation = m_generation;
    m_stores.fileService()
        .run([due, projectsByFolder, root = m_root]() -> RemovalCheck {
            RemovalCheck check;
            for (const RemovalEntry &entry : due)
                if (goneFromItsWorkspace(root, entry.path))
                    check.stillMissing.insert(entry.key);
            for (auto it = projectsByFolder.cbegin(); it != projectsByFolder.cend(); ++it) {
                QHash<QString, QString> missing;
                for (auto p = it->cbegin(); p != it->cend(); ++p)
                    if (check.stillMissing.contains(kProject + p.key()))
                        missing.insert(p.key(), p.value());
                // settleMovedProjects looks in the Projects folder for files of the still-missing
                // projects; each result gives the project id, its new folderName and its front
                // matter.
                for (const MovedProject &moved : settleMovedProjects(it.key(), missing))
                    check.moved.insert(moved.id, moved);
            }
            return check;
        })
        .then(this, [this, due, serial, generation](const RemovalCheck &check) {
            if (generation != m_generation)
                return;
            m_checkingRemovals = false;
            m_applying = true;
            {
                stores::ChangeBatch batch(m_stores);
                for (const RemovalEntry &entry : due) {
                    // Skipped when the path came back or the application changed the record after
                    // the check began.
                    if (!check.stillMissing.contains(entry.key) || changedSince(entry.key, serial))
                        continue;
                    if (entry.key.startsWith(kProject)) {
                        const QString id = entry.key.mid(kProject.size());
                        const auto moved = check.moved.constFind(id);
                        if (moved == check.moved.cend()) {
                            qCInfo(lcVaultWatch, "[vault-watch] project %s removed: its folder is gone",
                                qPrintable(id));
                            // The project goes together with its runs and tasks.
                            m_stores.removeProjectCascade(id);
                            continue;
                        }
                        const model::Project *project = m_stores.projects().findProject(id);
                        if (!project)
                            continue;
                        // Example: an old folder "/v/W/Projects/Alpha" with folderName "Beta"
                        // gives "/v/W/Projects/Beta".
                        const QString newFolder
                            = QFileInfo(entry.path).path() + QLatin1Char('/') + moved->folderName;
                        qCInfo(lcVaultWatch, "[vault-watch] project %s moved to %s", qPrintable(id),
                            qPrintable(newFolder));
                        // Paths recorded under the old folder now lie under the new one.
                        const QString oldPrefix = entry.path + QLatin1Char('/');
                        QStringList moveTasks;
                        for (const model::Task &task : m_stores.tasks().tasks())
                            if (task.filePath.startsWith(oldPrefix))
                                moveTasks.append(task.id);
                        for (const QString &taskId : moveTasks) {
                            // The task is looked up again for each id after the previous
                            // setFilePath, and the index gets the task with its new path.
                            const model::Task *task = m_stores.tasks().findById(taskId);
                            m_stores.tasks().setFilePath(
                                taskId, newFolder + QLatin1Char('/') + task->filePath.mid(oldPrefix.size()));
                            m_stores.index().upsertTask(*m_stores.tasks().findById(taskId));
                        }
                        // The moved file's front matter wins on name, description and status, just
                        // as in handleRead.
                        if (const auto fields = projectFileChange(moved->header, *project)) {
                            stores::ProjectChanges changes;
                            changes.name = fields->name;
                            changes.description = fields->description;
                            changes.status = fields->status;
                            m_stores.projects().updateProject(id, changes);
                        }
                    } else if (entry.key.startsWith(kTemplate)) {
                        const QString id = entry.key.mid(kTemplate.size());
                        // A template is removed by writing back the list without it; a count of
                        // zero means the template is already gone.
                        QList<model::FlowTemplate> templates = m_stores.templates().templates();
                        if (templates.removeIf([&id](const model::FlowTemplate &t) { return t.id == id; })
                            == 0)
                            continue;
                        qCInfo(lcVaultWatch, "[vault-watch] flow template %s removed: its file is gone",
                            qPrintable(id));
                        // The file is already gone: the store and the index forget the template.
                        m_stores.templates().setTemplates(templates);
                        m_stores.index().deleteTemplate(id);
                    } else if (entry.key.startsWith(kTask)) {
                        const QString id = entry.key.mid(kTask.size());
                        if (!m_stores.tasks().findById(id))
                            continue;
                        qCInfo(
                            lcVaultWatch, "[vault-watch] task %s removed: its file is gone", qPrintable(id));
                        m_stores.tasks().deleteTask(id);
                    }
                }
            }
            m_applying = false;
            // Removals added while the check was running are timed from a fresh full grace period.
            if (!m_removals.isEmpty() && !m_graceTimer.isActive())
                m_graceTimer.start(m_graceMs);
            maybeIdle();
        });
}

} // namespace tw::vault
