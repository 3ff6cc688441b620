/*
 * Drives the context picker. The inputs (stores, project id, business dependencies) feed a
 * ContextSelection holding the business, project and extra files. The model mirrors that selection
 * into row lists for business rows, project rows, chips and search matches. Input changes schedule
 * one queued reload, which empties the lists and reads business and project files on the file
 * service. Extra-file candidates are gathered once per reload, on the first prepareCandidates, and
 * each is read when chosen. Every asynchronous reply checks the generation captured when it
 * started, so replies from before the latest reload are dropped. changed() is the common path that
 * rebuilds rows and notifies the view.
 */
#include "docs/context/ContextPickerModel.h"

#include "docs/context/ContextFiles.h"
#include "docs/context/SectionFile.h"
#include "vault/ProjectFile.h"

namespace tw::docs {

namespace {

using Group = ContextSelection::Group;

QString categoryLabel(const QString &category)
{
    // Only "tasks" is renamed; "docs" is shown as it stands.
    return category == QLatin1String("tasks") ? QStringLiteral("task result") : category;
}

} // namespace

ContextPickerModel::ContextPickerModel(QObject *parent)
    : QObject(parent)
{
}

void ContextPickerModel::setStores(stores::Stores *stores)
{
    // Setting the same stores again does nothing, which avoids connecting the signals twice.
    if (m_stores == stores)
        return;
    if (m_stores)
        m_stores->disconnectReceiver(this);
    m_stores = stores;
    if (stores) {
        // A workspace switch or a new vault path changes which folders are read, so both schedule
        // a reload.
        connect(&stores->workspaces(), &stores::WorkspaceStore::activeWorkspaceChanged, this,
            &ContextPickerModel::scheduleReload);
        connect(&stores->vault(), &stores::VaultStore::vaultPathChanged, this,
            &ContextPickerModel::scheduleReload);
    }
    emit inputsChanged();
    scheduleReload();
}

void ContextPickerModel::setProjectId(const QString &projectId)
{
    if (m_projectId == projectId)
        return;
    m_projectId = projectId;
    emit inputsChanged();
    scheduleReload();
}

void ContextPickerModel::setBcDeps(const QStringList &bcDeps)
{
    if (m_bcDeps == bcDeps)
        return;
    m_bcDeps = bcDeps;
    emit inputsChanged();
    // New dependencies reapply the choice to the business files already loaded, without reading
    // them again.
    m_selection.chooseByDeps(bcDeps);
    changed();
}

std::optional<QString> ContextPickerModel::workspaceFolder() const
{
    if (!m_stores)
        return std::nullopt;
    return m_stores->files().workspaceFolder(m_stores->workspaces().activeWorkspaceId());
}

const model::Project *ContextPickerModel::project() const
{
    // Gives null without stores or without a project id, and otherwise whatever findProject
    // returns.
    return m_stores && !m_projectId.isEmpty() ? m_stores->projects().findProject(m_projectId) : nullptr;
}

// Inputs arrive one by one while the embedding view builds; the files are read once for all.
void ContextPickerModel::scheduleReload()
{
    // exchange returns the previous flag, so only the first call in a burst queues a reload. For
    // example, setStores then setProjectId in one event turn read the files once.
    if (std::exchange(m_reloadScheduled, true))
        return;
    QMetaObject::invokeMethod(this, &ContextPickerModel::reload, Qt::QueuedConnection);
}

void ContextPickerModel::reload()
{
    // The flag is cleared first, so an input arriving after this point schedules a fresh reload.
    m_reloadScheduled = false;
    // The new generation voids in-flight business, project, candidate and chosen-file replies.
    const int generation = ++m_generation;
    m_selection.setBusinessFiles({}, m_bcDeps);
    m_selection.setProjectFiles({});
    m_candidates.clear();
    // Candidates belong to the previous workspace, so the next prepareCandidates gathers them
    // again.
    m_candidatesGathered = false;
    m_candidatesLoading = false;
    const auto folder = workspaceFolder();
    // While set, this flag makes the business subtitle read "loading…".
    m_businessLoading = folder.has_value();
    if (folder) {
        m_stores->fileService()
            .run([folder = *folder] { return readBusinessFiles(folder); })
            .then(this, [this, generation](const QList<PickerFile> &files) {
                if (generation != m_generation)
                    return;
                m_businessLoading = false;
                m_selection.setBusinessFiles(files, m_bcDeps);
                changed();
            });
    }
    // The project's folder lies in its own scope: its workspace's folder, or Personal.
    m_projectLoading = false;
    if (const model::Project *p = project()) {
        // A personal project uses "{vault}/Personal" when a vault path is set. Otherwise it looks
        // up the folder of the project's workspace, which for "personal" without a vault path is
        // whatever workspaceFolder returns.
        const auto scopeFolder
            = p->workspaceId == QLatin1String("personal") && m_stores->vault().hasVaultPath()
            ? std::optional<QString>(m_stores->vault().vaultPathText() + QStringLiteral("/Personal"))
            : m_stores->files().workspaceFolder(p->workspaceId);
        if (scopeFolder) {
            // The project's own file is "Projects/{slug}/{slug}.md", which readProjectFiles places
            // first.
            const QString slug = vault::projectSlug(p->name, p->id);
            m_projectLoading = true;
            m_stores->fileService()
                .run([scope = *scopeFolder, slug] {
                    return readProjectFiles(
                        scope, QStringLiteral("Projects/") + slug, slug + QStringLiteral(".md"));
                })
                .then(this, [this, generation](const QList<PickerFile> &files) {
                    if (generation != m_generation)
                        return;
                    m_projectLoading = false;
                    m_selection.setProjectFiles(files);
                    changed();
                });
        }
    }
    // The view gets the emptied lists and loading flags at once, and the matches clear because
    // there are no candidates now.
    changed();
    refreshMatches();
}

void ContextPickerModel::changed()
{
    refreshRows();
    emit selectionChanged();
    emit filesChanged();
}

void ContextPickerModel::refreshRows()
{
    for (const Group group : { Group::Business, Group::Project }) {
        QList<ContextRow> rows;
        for (const PickerFile &file : m_selection.files(group))
            rows.append(
                { file.path, file.label, tokenLabel(file.tokens()), m_selection.isChosen(group, file.path) });
        (group == Group::Business ? m_businessRows : m_projectRows).setRows(rows);
    }
    QList<ContextRow> chips;
    for (const PickerFile &file : m_selection.extraFiles())
        chips.append({ file.path, file.label, tokenLabel(file.tokens()), true });
    m_chips.setRows(chips);
}

void ContextPickerModel::refreshMatches()
{
    QList<ContextRow> rows;
    // The query is trimmed and matched case-insensitively as a substring of the label: " road "
    // matches "Roadmap". An empty query gives no rows.
    const QString text = m_query.trimmed();
    if (!text.isEmpty()) {
        for (const PickerFile &candidate : std::as_const(m_candidates)) {
            if (candidate.label.contains(text, Qt::CaseInsensitive))
                rows.append({ candidate.path, candidate.label, categoryLabel(candidate.category),
                    m_selection.hasExtra(candidate.path) });
        }
    }
    m_matches.setRows(rows);
    // queryChanged also follows every candidate load and every pick, so noMatchText and the match
    // rows are re-read.
    emit queryChanged();
}

QString ContextPickerModel::businessSubtitle() const
{
    if (m_businessLoading)
        return QStringLiteral("loading…");
    return m_selection.subtitle(Group::Business);
}

bool ContextPickerModel::projectShown() const
{
    // The project section shows while its files load, and afterwards only if at least one file was
    // found.
    return project() && (m_projectLoading || !m_selection.files(Group::Project).isEmpty());
}

QString ContextPickerModel::projectTitle() const
{
    const model::Project *p = project();
    return p && !p->name.isEmpty() ? p->name : QStringLiteral("Project");
}

QString ContextPickerModel::projectSubtitle() const
{
    if (m_projectLoading)
        return QStringLiteral("loading…");
    return m_selection.subtitle(Group::Project);
}

QString ContextPickerModel::noMatchText() const
{
    const QString text = m_query.trimmed();
    // There is no message for an empty query, while candidates load, or when something matches.
    // The message quotes the query untrimmed.
    if (text.isEmpty() || m_candidatesLoading || m_matches.rowCount() > 0)
        return {};
    return QStringLiteral("No files match \"%1\"").arg(m_query);
}

void ContextPickerModel::setBusinessOn(bool on)
{
    if (on == businessOn())
        return;
    m_selection.setOn(Group::Business, on);
    changed();
}

void ContextPickerModel::setProjectOn(bool on)
{
    if (on == projectOn())
        return;
    m_selection.setOn(Group::Project, on);
    changed();
}

void ContextPickerModel::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    refreshMatches();
}

void ContextPickerModel::toggleBusinessFile(const QString &path)
{
    m_selection.toggle(Group::Business, path);
    changed();
}

void ContextPickerModel::toggleProjectFile(const QString &path)
{
    m_selection.toggle(Group::Project, path);
    changed();
}

void ContextPickerModel::prepareCandidates()
{
    const auto folder = workspaceFolder();
    // Candidates are gathered at most once per reload. Without a workspace folder the flag stays
    // false, so a later call tries again.
    if (m_candidatesGathered || !folder)
        return;
    m_candidatesGathered = true;
    m_candidatesLoading = true;
    emit queryChanged();
    // The generation is only captured here, not bumped, so a reload voids this gather but other
    // replies are unaffected.
    const int generation = m_generation;
    m_stores->fileService()
        .run([folder = *folder] { return gatherCandidates(folder); })
        .then(this, [this, generation](const QList<PickerFile> &candidates) {
            if (generation != m_generation)
                return;
            m_candidatesLoading = false;
            m_candidates = candidates;
            refreshMatches();
        });
}

void ContextPickerModel::chooseCandidate(const QString &path)
{
    // Choosing an extra file that is already added removes it, so this acts as a toggle.
    if (m_selection.hasExtra(path)) {
        removeExtraFile(path);
        return;
    }
    const auto folder = workspaceFolder();
    const auto candidate = std::find_if(
        m_candidates.cbegin(), m_candidates.cend(), [&](const PickerFile &c) { return c.path == path; });
    // Only paths among the gathered candidates can be added.
    if (!folder || candidate == m_candidates.cend())
        return;
    PickerFile file = *candidate;
    const int generation = m_generation;
    // m_reading counts reads in flight and drops again even for stale or failed replies.
    ++m_reading;
    m_stores->fileService()
        .run([folder = *folder, path] { return readCandidate(folder, path); })
        .then(this, [this, file, generation](const host::Result<QString> &content) mutable {
            --m_reading;
            if (generation != m_generation || !content.ok())
                return; // an unreadable file is not added
            file.content = content.value();
            m_selection.addExtra(file);
            changed();
            // The matches are refreshed so the chosen candidate's row shows as added.
            refreshMatches();
        });
}

void ContextPickerModel::removeExtraFile(const QString &path)
{
    m_selection.removeExtra(path);
    changed();
    refreshMatches();
}

} // namespace tw::docs
