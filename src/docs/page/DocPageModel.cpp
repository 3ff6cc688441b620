/*
 * Drives one document page. It opens the file named by the page's inputs, holds that file's
 * header, body and title, and writes edits back after a quiet period. It also keeps the index, the
 * side-panel lists and an optional collaboration room in step. Opening is queued, so inputs set
 * together cause one open. Each open bumps m_generation, and the asynchronous continuations
 * compare a captured generation to skip results that belong to a document already left. Writes are
 * serialised by m_inFlight: while a rename, save, move or delete is pending, later steps wait in
 * m_afterWrite and run when it resolves.
 */
#include "docs/page/DocPageModel.h"

#include "docs/collab/RoomPresence.h"
#include "docs/collab/RoomProvider.h"
#include "docs/editor/EditorController.h"
#include "docs/library/RelativeDay.h"
#include "docs/page/DocLinkIndex.h"
#include "docs/page/ParticipantColor.h"
#include "vault/DocumentText.h"
#include "vault/VaultLayout.h"
#include "vault/VaultSession.h"

#include <QDebug>

namespace tw::docs {

namespace {

// Returns the text after the last slash. A path without a slash comes back whole, because
// lastIndexOf gives -1.
QString fileNameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

DocPageModel::DocPageModel(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kSaveQuietMs);
    // The quiet-period save goes through whenIdle, so a save that comes due during another write
    // waits behind it instead of overlapping it.
    connect(&m_timer, &QTimer::timeout, this, [this] { whenIdle([this] { saveNow(); }); });
    m_justSaved.setSingleShot(true);
    m_justSaved.setInterval(kSavedJustNowMs);
    // When the just-saved window ends, the save line changes from "Saved just now" to the relative
    // time, which is why this signal fires here.
    connect(&m_justSaved, &QTimer::timeout, this, &DocPageModel::saveLineChanged);
    // A hundred backlinks or headings made as side-panel rows at once would hold up a frame.
    m_backlinks.setGrowthStep(kRowsPerStep);
    m_outline.setGrowthStep(kRowsPerStep);
}

DocPageModel::~DocPageModel()
{
    // Pending edits are written before the room is torn down. The shared current-note title is
    // cleared only if this page had loaded a document.
    flushPendingSave();
    closeRoom();
    if (m_stores && m_loaded)
        m_stores->vault().setCurrentNoteTitle(QString());
}

// A change still waiting for its quiet period is written now rather than lost with the page or
// the document being left; its index row follows on the stores' side, which outlive the page.
void DocPageModel::flushPendingSave()
{
    // Only a quiet-period save that is still waiting is flushed. An idle timer means m_body has
    // either been written already or never changed.
    if (!m_stores || !m_ops || !m_loaded || !m_timer.isActive() || m_path.isEmpty())
        return;
    m_timer.stop();
    stores::Stores *stores = m_stores.data();
    const QString scope = m_scope;
    // The continuation uses the stores as its context and captures copies, so it can still index
    // after the page is destroyed. It builds a temporary DocOperations because m_ops dies with the
    // page.
    m_ops->save(m_path, m_body, headerToWrite())
        .then(stores, [stores, scope](const host::Result<WrittenNote> &r) {
            if (r.ok())
                DocOperations(*stores).indexWritten(r.value(), scope);
            else
                qWarning().noquote() << "Failed to save document:" << r.error();
        });
}

void DocPageModel::setStores(stores::Stores *stores)
{
    if (m_stores == stores)
        return;
    // The previous stores' connections to this page are dropped before new ones are made.
    if (m_stores)
        m_stores->disconnectReceiver(this);
    m_stores = stores;
    // m_ops follows the stores: it is rebuilt for a new stores object and becomes null when the
    // stores are cleared.
    m_ops = stores ? std::make_unique<DocOperations>(*stores) : nullptr;
    if (stores) {
        // A pending title from the vault is applied to the open document. A vault or workspace
        // change reopens the document, since its folder and owning workspace may differ.
        connect(&stores->vault(), &stores::VaultStore::pendingNoteTitleChanged, this,
            &DocPageModel::takePendingTitle);
        connect(&stores->vault(), &stores::VaultStore::vaultPathChanged, this, &DocPageModel::scheduleOpen);
        connect(&stores->workspaces(), &stores::WorkspaceStore::activeWorkspaceChanged, this,
            &DocPageModel::scheduleOpen);
        // Any change to the project list rebuilds the project picker rows.
        connect(
            &stores->projects(), &stores::ProjectStore::projectsReset, this, &DocPageModel::refreshProjects);
        connect(
            &stores->projects(), &stores::ProjectStore::projectAdded, this, &DocPageModel::refreshProjects);
        connect(
            &stores->projects(), &stores::ProjectStore::projectRemoved, this, &DocPageModel::refreshProjects);
        connect(
            &stores->projects(), &stores::ProjectStore::projectChanged, this, &DocPageModel::refreshProjects);
    }
    emit inputsChanged();
    scheduleOpen();
}

void DocPageModel::setServices(DocServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    emit inputsChanged();
    // A room needs the services; an opening already under way is redone with them.
    scheduleOpen();
}

void DocPageModel::setFilePath(const QString &path)
{
    if (m_filePath == path)
        return;
    m_filePath = path;
    emit inputsChanged();
    scheduleOpen();
}

bool DocPageModel::available() const
{
    // Both a vault path and an active workspace are required even for personal documents, so open
    // refuses to load without them.
    return m_stores && m_stores->vault().hasVaultPath()
        && m_stores->workspaces().activeWorkspace().has_value();
}

// Inputs arrive one by one while QML builds the page (and the layout hands over the services just
// after); the file is opened once they have all been set.
void DocPageModel::scheduleOpen()
{
    // Several inputs set in one pass collapse into a single queued open. The flag is cleared at
    // the start of open, so later changes can schedule another.
    if (m_openScheduled)
        return;
    m_openScheduled = true;
    QMetaObject::invokeMethod(this, &DocPageModel::open, Qt::QueuedConnection);
}

void DocPageModel::open()
{
    m_openScheduled = false;
    // Pending edits are saved to the previous document's path before the state below is cleared.
    flushPendingSave();
    // Incrementing the generation makes continuations of earlier work skip applying their results
    // to this page.
    const int generation = ++m_generation;
    closeRoom();
    m_timer.stop();
    // stateChanged is emitted early only when a document was showing, so the page drops it at
    // once. An open that cannot proceed emits again below.
    const bool wasLoaded = std::exchange(m_loaded, false);
    m_roomWanted = false;
    m_header = {};
    m_body.clear();
    m_token.clear();
    m_path = m_filePath;
    m_siblings.clear();
    m_backlinks.setEntries({});
    setSaveFailed(false);
    if (wasLoaded)
        emit stateChanged();
    if (!available() || m_filePath.isEmpty()) {
        emit stateChanged();
        return;
    }
    refreshProjects();
    // A session token is fetched only when a collaboration host is set. Otherwise a ready, empty
    // optional keeps a single code path.
    const bool wantsToken = m_services && !m_services->collaborationHost().isEmpty();
    auto tokenFuture
        = wantsToken ? m_services->sessionToken() : QtFuture::makeReadyFuture(std::optional<QString>());
    const QString path = m_path;
    tokenFuture.then(this, [this, path, generation](const std::optional<QString> &token) {
        // The token may arrive after another open has started, and in that case this read is never
        // begun.
        if (generation != m_generation)
            return;
        m_ops->read(path).then(this, [this, token, generation](const host::Result<QString> &text) {
            // A failed read still finishes the open, with empty text. m_readable then stays false,
            // which blocks edits, title changes, scope moves and project links.
            finishOpen(text.ok() ? text.value() : QString(), text.ok(), token, generation);
        });
    });
}

void DocPageModel::finishOpen(
    const QString &text, bool readOk, const std::optional<QString> &token, int generation)
{
    if (generation != m_generation)
        return;
    if (!readOk)
        qWarning().noquote() << "Failed to read document:" << m_path;
    m_readable = readOk;
    m_header = vault::readFrontMatter(text);
    m_body = vault::documentBody(text);
    m_title = vault::documentTitle(m_header, m_body, fileNameOf(m_path));
    const QString scope = m_header.value(QStringLiteral("scope"));
    // Scope comes from the header. A file without one is placed by its path: "/Personal/" anywhere
    // in it means personal, otherwise workspace. For example, /v/Personal/Docs/a.md is personal.
    m_scope = !scope.isEmpty()                         ? scope
        : m_path.contains(QLatin1String("/Personal/")) ? kPersonalScope
                                                       : kWorkspaceScope;
    // updatedAt falls back to createdAt and then to now, and createdAt falls back to updatedAt.
    // This leaves both with a value to show when the header lacks them.
    m_updatedAt = m_header.value(QStringLiteral("updatedAt"));
    if (m_updatedAt.isEmpty())
        m_updatedAt = m_header.value(QStringLiteral("createdAt"));
    if (m_updatedAt.isEmpty())
        m_updatedAt = m_stores->clock().nowIso();
    m_createdAt = m_header.value(QStringLiteral("createdAt"));
    if (m_createdAt.isEmpty())
        m_createdAt = m_updatedAt;
    m_token = token.value_or(QString());
    // A room needs a readable file, a host, a token, a document id in the header and workspace
    // scope, so personal documents never get one.
    m_roomWanted = readOk && m_services && !m_services->collaborationHost().isEmpty()
        && !m_header.value(QStringLiteral("id")).isEmpty() && !m_token.isEmpty() && m_scope != kPersonalScope;
    // Reset so that the next room seeds the editor exactly once.
    m_seeded = false;
    m_loaded = true;
    publishTitle();
    refreshProjects();
    emit stateChanged();
    emit saveLineChanged();

    // The file name follows the title; writes wait for the rename so none lands on the old name.
    if (readOk) {
        // While the rename is pending, saves, moves and deletes queue in m_afterWrite, so none of
        // them writes to the old name.
        m_inFlight = true;
        const QString before = m_path;
        m_ops->renameToTitle(before, m_title).then(this, [this, before, generation](const QString &after) {
            m_inFlight = false;
            // Only the current open adopts the new path. It re-indexes with the old path as
            // previousPath, which removes the stale row.
            if (generation == m_generation && after != before) {
                m_path = after;
                m_ops->indexWritten({ after, m_header, m_body, before }, m_scope);
                emit stateChanged();
            }
            if (generation == m_generation)
                loadLinks();
            // Queued steps run whatever the generation, so nothing deferred behind this rename is
            // left waiting.
            const auto steps = std::exchange(m_afterWrite, {});
            for (const auto &step : steps)
                step();
        });
    } else {
        // An unreadable file is not renamed, and its links load at once.
        loadLinks();
    }
}

void DocPageModel::loadLinks()
{
    if (!m_ops)
        return;
    const auto folder = m_ops->docsFolder(m_scope);
    // With no folder, siblings and backlinks stay as open cleared them.
    if (!folder)
        return;
    const int generation = m_generation;
    const auto apply = [this, generation](const host::Result<FolderLinks> &links) {
        if (generation != m_generation || !links.ok())
            return;
        QList<LinkTarget> siblings;
        QHash<QString, QString> titles;
        // Every listed document supplies a title for backlink rows, but only the others become
        // link targets.
        for (const auto &[title, path] : links.value().documents) {
            titles.insert(path, title);
            if (path != m_path)
                siblings.append({ title, path });
        }
        m_siblings = siblings;
        // Straight to the editor: thousands of documents are not worth a trip through QML.
        if (m_editor)
            m_editor->setLinkTargets(m_siblings);
        QList<DocEntry> backlinks;
        for (const QString &path : links.value().backlinks)
            backlinks.append({ path, titles.value(path, fileNameOf(path)), {}, {}, 0, false });
        m_backlinks.setEntries(backlinks);
    };
    vault::IndexDatabase *index = m_stores->vaultSession().index();
    // The index is preferred. Without it, the folder's files are read by the file job instead.
    if (index) {
        // The title is trimmed, so a page titled " Plan " is still found through "[[Plan]]".
        indexedFolderLinks(*index, m_ops->workspaceIdFor(m_scope), *folder, m_path, m_title.trimmed())
            .then(this, apply);
    } else {
        m_ops->readFolderLinks(*folder, m_path, m_title.trimmed()).then(this, apply);
    }
}

void DocPageModel::refreshProjects()
{
    if (!m_stores)
        return;
    const QString linked = projectId();
    // The first row is the "No project" choice with an empty id, marked current when nothing is
    // linked. The rest are the active workspace's projects.
    QList<DocEntry> rows { { QString(), QStringLiteral("No project"), {}, {}, 0, linked.isEmpty() } };
    for (const model::Project &p :
        m_stores->projects().getProjectsForWorkspace(m_stores->workspaces().activeWorkspaceId()))
        rows.append({ p.id, p.name, {}, {}, 0, p.id == linked });
    m_projects.setEntries(rows);
}

QString DocPageModel::projectName() const
{
    const QString id = projectId();
    // An id whose project cannot be found also reads as "No project".
    if (id.isEmpty() || !m_stores)
        return QStringLiteral("No project");
    const model::Project *project = m_stores->projects().findProject(id);
    return project ? project->name : QStringLiteral("No project");
}

QStringList DocPageModel::tags() const
{
    return vault::documentTags(m_header);
}

QString DocPageModel::createdText() const
{
    if (!m_stores)
        return {};
    const QString when = relativeDay(m_createdAt, QDateTime::fromMSecsSinceEpoch(m_stores->clock().nowMs()));
    // The label from relativeDay is lower-cased to follow the prefix, giving for example "Created
    // yesterday" or "Created 3d ago".
    return when.isEmpty() ? QString() : QStringLiteral("Created ") + when.toLower();
}

QString DocPageModel::saveLine() const
{
    // Order of precedence: a write in progress, then a failed save, then the brief just-saved
    // window, then the age of updatedAt.
    if (isSaving())
        return QStringLiteral("Saving…");
    if (m_saveFailed)
        return QStringLiteral("Save failed");
    if (m_justSaved.isActive())
        return QStringLiteral("Saved just now");
    if (!m_stores)
        return QStringLiteral("—");
    const QString when = relativeDay(m_updatedAt, QDateTime::fromMSecsSinceEpoch(m_stores->clock().nowMs()));
    return when.isEmpty() ? QStringLiteral("—") : QStringLiteral("Saved ") + when.toLower();
}

QString DocPageModel::deleteMessage() const
{
    const QString title = m_title.trimmed().isEmpty() ? QStringLiteral("Untitled") : m_title.trimmed();
    return title + QStringLiteral(" will be permanently deleted from your vault. This cannot be undone.");
}

QObject *DocPageModel::presence() const
{
    return m_room ? m_room->presence() : nullptr;
}

void DocPageModel::publishTitle()
{
    if (m_stores)
        m_stores->vault().setCurrentNoteTitle(m_title);
}

void DocPageModel::takePendingTitle()
{
    // A pending title is taken only once a readable document is loaded. It is cleared after use so
    // it applies once.
    if (!m_stores || !m_loaded || !m_readable)
        return;
    const auto pending = m_stores->vault().pendingNoteTitle();
    if (!pending)
        return;
    // The new title reaches the file through the usual quiet-period save. In this model, the file
    // name follows the title only on the next open, because renameToTitle runs only in finishOpen.
    m_title = *pending;
    publishTitle();
    m_stores->vault().setPendingNoteTitle(std::nullopt);
    emit stateChanged();
    requestSave();
}

void DocPageModel::edit(const QString &markdown)
{
    // An unchanged body is normally ignored. After a failed save the same text is accepted, so the
    // next edit retries the write.
    if (!m_loaded || !m_readable || (markdown == m_body && !m_saveFailed))
        return;
    m_body = markdown;
    requestSave();
}

void DocPageModel::requestSave()
{
    // Restarting the timer on each edit pushes the save back, so it fires only after kSaveQuietMs
    // of quiet.
    m_timer.start();
    emit saveLineChanged();
}

vault::FrontMatter DocPageModel::headerToWrite() const
{
    vault::FrontMatter header = m_header;
    const QString title = m_title.trimmed();
    // A blank title is written as "Untitled", and scope is always written so later opens do not
    // have to infer it from the path.
    header.set(QStringLiteral("title"), title.isEmpty() ? QStringLiteral("Untitled") : title);
    header.set(QStringLiteral("scope"), m_scope);
    return header;
}

void DocPageModel::whenIdle(std::function<void()> step)
{
    // Deferred steps run in the order they were queued, once the pending write resolves.
    if (m_inFlight)
        m_afterWrite.append(std::move(step));
    else
        step();
}

void DocPageModel::saveNow()
{
    if (!m_ops || !m_loaded || m_path.isEmpty())
        return;
    m_inFlight = true;
    emit saveLineChanged();
    const int generation = m_generation;
    m_ops->save(m_path, m_body, headerToWrite())
        .then(this, [this, generation](const host::Result<WrittenNote> &r) {
            m_inFlight = false;
            // A result for an earlier document changes nothing on this page, but m_inFlight and
            // the queued steps are still handled.
            if (generation == m_generation) {
                if (r.ok()) {
                    afterWrite(r.value());
                    setSaveFailed(false);
                    m_justSaved.start();
                } else {
                    qWarning().noquote() << "Failed to save document:" << r.error();
                    setSaveFailed(true);
                }
                emit saveLineChanged();
            }
            const auto steps = std::exchange(m_afterWrite, {});
            for (const auto &step : steps)
                step();
        });
}

void DocPageModel::afterWrite(const WrittenNote &note)
{
    m_header = note.header;
    m_updatedAt = note.header.value(QStringLiteral("updatedAt"));
    const bool moved = !note.previousPath.isEmpty();
    // A non-empty previousPath means the write moved the file. The page follows it and reloads its
    // links, since the folder may differ.
    if (moved)
        m_path = note.path;
    m_ops->indexWritten(note, m_scope);
    publishTitle();
    emit stateChanged();
    if (moved)
        loadLinks();
}

void DocPageModel::setSaveFailed(bool failed)
{
    if (m_saveFailed == failed)
        return;
    m_saveFailed = failed;
    emit saveLineChanged();
}

void DocPageModel::setOutline(const QVariantList &headings)
{
    // The current row keeps its position when headings change, clamped to the new last heading.
    // For example, current 5 with 3 headings becomes row 2. With no headings, nothing is marked.
    // Levels below 1 are raised to 1.
    int current = 0;
    for (int i = 0; i < m_outlineRows.size(); ++i) {
        if (m_outlineRows.at(i).current)
            current = i;
    }
    QList<DocEntry> rows;
    for (int i = 0; i < headings.size(); ++i) {
        const QVariantMap h = headings.at(i).toMap();
        rows.append({ h.value(QStringLiteral("id")).toString(), h.value(QStringLiteral("text")).toString(),
            {}, {}, std::max(1, h.value(QStringLiteral("level")).toInt()),
            i == std::min<int>(current, int(headings.size()) - 1) });
    }
    m_outlineRows = rows;
    m_outline.setEntries(m_outlineRows);
}

void DocPageModel::setHeadingTops(const QVariantList &tops, qreal limit)
{
    int current = 0;
    // The last heading whose top is at or above limit becomes current. If none qualifies, the
    // first heading is current.
    for (int i = 0; i < tops.size(); ++i) {
        if (tops.at(i).toReal() <= limit)
            current = i;
    }
    // From the whole outline: the model may still be showing only its first rows.
    for (int i = 0; i < m_outlineRows.size(); ++i)
        m_outlineRows[i].current = i == current;
    m_outline.setEntries(m_outlineRows);
}

void DocPageModel::followLink(const QString &path, const QString &title)
{
    QString target = path;
    // An empty path is resolved by title among the siblings. If that finds nothing, a new document
    // with that title is created in this scope's folder and then opened.
    if (target.isEmpty()) {
        target = pathForTitle(m_siblings, title);
    }
    if (!target.isEmpty()) {
        emit navigateRequested(QStringLiteral("doc"), { { QStringLiteral("filePath"), target } });
        return;
    }
    if (!m_ops)
        return;
    const auto folder = m_ops->docsFolder(m_scope);
    if (!folder)
        return;
    QString slug = vault::folderSlug(title);
    // A title that yields no slug gets a name built from the current milliseconds, such as
    // untitled-<ms>.md.
    if (slug.isEmpty())
        slug = QStringLiteral("untitled-%1").arg(m_ops->nowMs());
    const QString scope = m_scope;
    m_ops->create(*folder, slug + QStringLiteral(".md"), title, scope)
        .then(this, [this, scope](const host::Result<WrittenNote> &r) {
            if (!r.ok()) {
                qWarning().noquote() << "Failed to create linked document:" << r.error();
                return;
            }
            m_ops->indexWritten(r.value(), scope);
            emit navigateRequested(QStringLiteral("doc"), { { QStringLiteral("filePath"), r.value().path } });
        });
}

void DocPageModel::setScope(const QString &scope)
{
    // Only a move between the two known scopes, for a readable document, goes ahead.
    if (!m_loaded || !m_readable || !m_ops || scope == m_scope
        || (scope != kPersonalScope && scope != kWorkspaceScope))
        return;
    const auto target = m_ops->docsFolder(scope);
    if (!target)
        return;
    // The pending quiet-period save is dropped, because its edits travel in m_body with the move.
    m_timer.stop();
    const int generation = m_generation;
    whenIdle([this, scope, target = *target, generation] {
        if (generation != m_generation)
            return;
        // Moving to personal strips the project link, in line with indexWritten, which keeps none
        // for personal rows.
        vault::FrontMatter header = headerToWrite();
        header.set(QStringLiteral("scope"), scope);
        if (scope == kPersonalScope)
            header.remove(QStringLiteral("projectId"));
        m_inFlight = true;
        emit saveLineChanged();
        m_ops->move(m_path, target, m_body, header)
            .then(this, [this, scope](const host::Result<WrittenNote> &r) {
                m_inFlight = false;
                emit saveLineChanged();
                if (!r.ok()) {
                    qWarning().noquote() << "Failed to move document:" << r.error();
                    return;
                }
                m_ops->indexWritten(r.value(), scope);
                // The room is closed before navigating, since the page reopens for the new path.
                closeRoom();
                // The page, its back rule and the sidebar follow the document to its new folder.
                emit navigateRequested(
                    QStringLiteral("doc"), { { QStringLiteral("filePath"), r.value().path } });
            });
    });
}

void DocPageModel::linkProject(const QString &projectId)
{
    // Personal documents carry no project link.
    if (!m_loaded || !m_readable || m_scope == kPersonalScope)
        return;
    if (projectId.isEmpty())
        m_header.remove(QStringLiteral("projectId"));
    else
        m_header.set(QStringLiteral("projectId"), projectId);
    refreshProjects();
    emit stateChanged();
    // The link change is saved at once rather than after the quiet period.
    m_timer.stop();
    whenIdle([this] { saveNow(); });
}

void DocPageModel::deleteDocument()
{
    if (!m_loaded || !m_ops)
        return;
    m_timer.stop();
    const int generation = m_generation;
    whenIdle([this, generation] {
        if (generation != m_generation)
            return;
        const QString path = m_path;
        // Chooses which library the page returns to once the file is gone.
        const QString library
            = m_scope == kPersonalScope ? QStringLiteral("personal-docs") : QStringLiteral("docs");
        m_inFlight = true;
        m_ops->remove(path).then(this, [this, path, library](const host::Status &removed) {
            m_inFlight = false;
            if (!removed.ok()) {
                qWarning().noquote() << "Failed to delete document:" << removed.error();
                return;
            }
            m_ops->forget(path);
            closeRoom();
            ++m_generation; // nothing of this document is saved any more
            emit navigateRequested(library, {});
        });
    });
}

void DocPageModel::attachEditor(EditorController *controller)
{
    m_editor = controller;
    // Link targets go to the editor straight away. A room opens on attach only if open decided one
    // was wanted and none exists yet.
    if (controller)
        controller->setLinkTargets(m_siblings);
    if (controller && m_roomWanted && !m_room)
        openRoom(controller);
}

void DocPageModel::detachEditor(EditorController *controller)
{
    if (m_editor != controller)
        return;
    // The room is bound to this editor's document, so it closes along with it.
    closeRoom();
    m_editor = nullptr;
}

void DocPageModel::openRoom(EditorController *controller)
{
    collab::RoomOptions options;
    options.host = m_services->collaborationHost();
    // Room names join the workspace id and the document id with "__", so the same document id in
    // two workspaces gets separate rooms.
    options.room = m_stores->workspaces().activeWorkspaceId() + QStringLiteral("__")
        + m_header.value(QStringLiteral("id"));
    options.parameters = { { QStringLiteral("token"), m_token } };
    options.sameMachineChannel = m_services->sameMachineChannel();
    m_room = std::make_unique<collab::RoomProvider>(controller->document()->doc(), options);
    const LocalUser user = m_services->localUser();
    const QString name = participantName(user);
    m_room->presence()->setLocalUser(name, participantColor(user.id.isEmpty() ? name : user.id));
    connect(m_room->presence(), &collab::RoomPresence::changed, this, &DocPageModel::refreshParticipants);
    // The room's content wins; an empty room is seeded from the file once it has synchronised
    // (or after 3 s without an answer, so a missing server never leaves the page empty).
    const auto seed = [this] {
        // exchange makes seeding one-shot, whichever of sync or the timer comes first.
        if (std::exchange(m_seeded, true) || !m_editor)
            return;
        m_editor->seed(m_body);
    };
    connect(m_room.get(), &collab::RoomProvider::syncChanged, this, [seed](bool synced) {
        if (synced)
            seed();
    });
    // The room is the timer's context, so the seed does not run after the room has been reset.
    QTimer::singleShot(kRoomSeedWaitMs, m_room.get(), seed);
    emit roomChanged();
}

void DocPageModel::closeRoom()
{
    if (!m_room)
        return;
    m_room->destroy();
    m_room.reset();
    // Participants are cleared along with the room, so the panel shows nobody from the closed
    // room.
    m_participants.setEntries({});
    emit roomChanged();
}

void DocPageModel::refreshParticipants()
{
    QList<DocEntry> rows;
    if (m_room) {
        for (const collab::Participant &p : m_room->presence()->others()) {
            // Participants without a name are left out. Each row's initial is the upper-cased
            // first letter of the name.
            if (p.name.isEmpty())
                continue;
            rows.append({ QString::number(p.clientId), p.name, p.name.left(1).toUpper(), p.color, 0, false });
        }
    }
    m_participants.setEntries(rows);
}

} // namespace tw::docs
