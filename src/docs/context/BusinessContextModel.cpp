/*
 * Backs the business-context page with one list row per entry of businessSections(), each holding
 * the typed text, the text last written, a state and its own single-shot timer. load() reads every
 * section file on the file service and resets the model. edit() marks a section unsaved and
 * restarts its timer, whose timeout calls save(). save() writes the file and moves the state to
 * saving, then to saved, unsaved or error. A generation counter, bumped by each load, makes
 * replies that arrive after a later load be ignored.
 */
#include "docs/context/BusinessContextModel.h"

#include "docs/context/BusinessSections.h"
#include "docs/context/SectionFile.h"
#include "host/ScopedFiles.h"

#include <QDebug>

namespace tw::docs {

namespace {

// The side list's dot and the badge: the recurring destructive red, the theme's green, a neutral
// grey, and the amber of things half done.
const QColor kErrorDot(QStringLiteral("#B74848"));
// Besides the dots, kFilledDot colours the badge when every section is filled and kEmptyDot when
// none is.
const QColor kFilledDot(QStringLiteral("#10B981"));
const QColor kEmptyDot(QStringLiteral("#94A3B8"));
const QColor kPartBadge(QStringLiteral("#E9A23B"));

} // namespace

BusinessContextModel::BusinessContextModel(QObject *parent)
    : QAbstractListModel(parent)
{
    // Each section gets its own timer, and the lambda captures the row index. Because edit
    // restarts the timer, a section is written only after kSaveQuietMs of no typing.
    for (int i = 0; i < int(m_sections.size()); ++i) {
        auto timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        timer->setInterval(kSaveQuietMs);
        connect(timer.get(), &QTimer::timeout, this, [this, i] { save(i); });
        m_sections[i].timer = std::move(timer);
    }
}

BusinessContextModel::~BusinessContextModel() = default;

int BusinessContextModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_sections.size());
}

QVariant BusinessContextModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int i = index.row();
    const Section &s = m_sections[i];
    // A section counts as filled only when it holds non-whitespace text.
    const bool filled = !s.content.trimmed().isEmpty();
    switch (role) {
    case IdRole:
        return businessSections().at(i).id;
    case TitleRole:
        return businessSections().at(i).title;
    case FilledRole:
        return filled;
    case StateRole:
        return s.state;
    case DotColorRole:
        // The error colour wins over filled and empty, so a failed section shows red whatever it
        // holds.
        return s.state == QLatin1String("error") ? kErrorDot : filled ? kFilledDot : kEmptyDot;
    default:
        return {};
    }
}

QHash<int, QByteArray> BusinessContextModel::roleNames() const
{
    return { { IdRole, "sectionId" }, { TitleRole, "title" }, { FilledRole, "filled" },
        { StateRole, "state" }, { DotColorRole, "dotColor" } };
}

void BusinessContextModel::setStores(stores::Stores *stores)
{
    // Setting the same stores again does nothing, which avoids connecting the workspace signal
    // twice.
    if (m_stores == stores)
        return;
    if (m_stores)
        m_stores->disconnectReceiver(this);
    m_stores = stores;
    if (stores)
        connect(&stores->workspaces(), &stores::WorkspaceStore::activeWorkspaceChanged, this,
            &BusinessContextModel::load);
    emit storesChanged();
    // load also runs for null stores, which leaves no folder and turns loading off.
    load();
}

bool BusinessContextModel::available() const
{
    return folder().has_value();
}

std::optional<QString> BusinessContextModel::folder() const
{
    // There is no folder without stores or when the active workspace has none. Otherwise the
    // result is "{workspace folder}/Business Context".
    if (!m_stores)
        return std::nullopt;
    const auto ws = m_stores->files().workspaceFolder(m_stores->workspaces().activeWorkspaceId());
    if (!ws)
        return std::nullopt;
    return *ws + QLatin1Char('/') + QLatin1String(kBusinessContextFolder);
}

void BusinessContextModel::load()
{
    // Sections still waiting for their quiet period are written to the folder they were read from.
    for (int i = 0; i < int(m_sections.size()); ++i) {
        // Pending edits are flushed to the old m_folder before it changes. The generation is
        // bumped just below, so the reply of such a write is dropped and its state update is never
        // shown.
        if (m_sections[i].timer->isActive()) {
            m_sections[i].timer->stop();
            save(i);
        }
    }
    const int generation = ++m_generation;
    const auto where = folder();
    m_folder = where.value_or(QString());
    // Loading is on only when there is a folder to read. With no folder, m_folder is empty, so
    // edit refuses changes and save writes nothing, while the rows keep their old text.
    m_loading = where.has_value();
    emit loadingChanged();
    if (!where)
        return;
    m_stores->fileService()
        .run([folder = *where] {
            host::files::createFolder(folder, true);
            QStringList contents;
            for (const BusinessSection &section : businessSections()) {
                const auto text = host::files::readTextFile(folder + QLatin1Char('/') + section.fileName);
                // A missing or unreadable file reads as an empty section. The list therefore
                // always holds one entry per section, in page order.
                contents.append(text.ok() ? contentWithoutHeader(text.value()) : QString());
            }
            return contents;
        })
        .then(this, [this, generation](const QStringList &contents) {
            // A reply from a load that has since been superseded by another is discarded.
            if (generation != m_generation)
                return;
            beginResetModel();
            for (int i = 0; i < int(m_sections.size()); ++i) {
                // content and saved start equal, so edit treats typing back to the loaded text as
                // no change. The write count restarts at zero.
                m_sections[i].content = m_sections[i].saved = contents.value(i);
                m_sections[i].state = QStringLiteral("saved");
                m_sections[i].writes = 0;
            }
            endResetModel();
            m_loading = false;
            // The editor is rebuilt from the selected section's freshly loaded text.
            m_selectedContent = m_sections[m_selected].content;
            emit loadingChanged();
            emit sectionsChanged();
            emit selectionChanged();
        });
}

int BusinessContextModel::filledCount() const
{
    return int(std::count_if(m_sections.cbegin(), m_sections.cend(),
        [](const Section &s) { return !s.content.trimmed().isEmpty(); }));
}

QString BusinessContextModel::badgeText() const
{
    return QStringLiteral("%1 of %2 filled").arg(filledCount()).arg(m_sections.size());
}

QColor BusinessContextModel::badgeColor() const
{
    const int filled = filledCount();
    // With 6 of 6 filled the badge is green, with 0 grey, and with 3 amber.
    return filled == int(m_sections.size()) ? kFilledDot : filled == 0 ? kEmptyDot : kPartBadge;
}

void BusinessContextModel::select(int index)
{
    // An out-of-range index or the current one is ignored. Any other selection closes the guidance
    // and snapshots the section's text for the editor.
    if (index < 0 || index >= int(m_sections.size()) || index == m_selected)
        return;
    m_selected = index;
    m_guidanceOpen = false;
    m_selectedContent = m_sections[index].content;
    emit selectionChanged();
    emit sectionsChanged();
}

QString BusinessContextModel::title() const
{
    return businessSections().at(m_selected).title;
}

QString BusinessContextModel::description() const
{
    return businessSections().at(m_selected).description;
}

QString BusinessContextModel::placeholder() const
{
    return businessSections().at(m_selected).placeholder;
}

QStringList BusinessContextModel::guidance() const
{
    return businessSections().at(m_selected).guidance;
}

void BusinessContextModel::setGuidanceOpen(bool open)
{
    if (m_guidanceOpen == open)
        return;
    m_guidanceOpen = open;
    emit selectionChanged();
}

QString BusinessContextModel::state(int index) const
{
    // Out-of-range indexes give an empty string here, as in sectionContent, and 0 in writes.
    return index >= 0 && index < int(m_sections.size()) ? m_sections[index].state : QString();
}

QString BusinessContextModel::sectionContent(int index) const
{
    return index >= 0 && index < int(m_sections.size()) ? m_sections[index].content : QString();
}

int BusinessContextModel::writes(int index) const
{
    return index >= 0 && index < int(m_sections.size()) ? m_sections[index].writes : 0;
}

void BusinessContextModel::edit(int i, const QString &markdown)
{
    // Changes typed while loading or without a folder are dropped, not queued.
    if (m_loading || !available() || i < 0 || i >= int(m_sections.size()))
        return;
    Section &s = m_sections[i];
    // An error stays to be retried by the next change, even one back to the saved text.
    if (markdown == s.saved && s.state != QLatin1String("error") && s.state != QLatin1String("unsaved"))
        return;
    // dataChanged is emitted below only when the section flips between empty and filled, for
    // example on the first character typed into an empty section. That changes its dot and the
    // badge count; setState covers the state change.
    const bool filledBefore = !s.content.trimmed().isEmpty();
    s.content = markdown;
    setState(i, QStringLiteral("unsaved"));
    // start() on a running timer restarts it, so each keystroke pushes the write back.
    s.timer->start();
    if (filledBefore != !markdown.trimmed().isEmpty()) {
        emit dataChanged(index(i), index(i));
        emit sectionsChanged();
    }
}

void BusinessContextModel::setState(int i, const QString &state)
{
    // Repeating the current state emits nothing.
    if (m_sections[i].state == state)
        return;
    m_sections[i].state = state;
    emit dataChanged(index(i), index(i));
    emit sectionsChanged();
}

void BusinessContextModel::save(int i)
{
    if (m_folder.isEmpty())
        return;
    Section &s = m_sections[i];
    const BusinessSection &section = businessSections().at(i);
    // The text is copied now so the reply records what was actually written, not what was typed
    // later.
    const QString content = s.content;
    const QString text = sectionFileText(section.id, content, m_stores->clock().nowIso());
    setState(i, QStringLiteral("saving"));
    // Counts writes started, including those that later fail or whose reply is dropped.
    ++s.writes;
    // A load in between bumps the generation, so this reply then leaves the new rows alone.
    const int generation = m_generation;
    m_stores->fileService()
        .writeTextFile(m_folder + QLatin1Char('/') + section.fileName, text)
        .then(this, [this, i, content, generation](const host::Status &written) {
            if (generation != m_generation)
                return;
            Section &saved = m_sections[i];
            // The error state stays until the next edit restarts the timer and writes again.
            if (!written.ok()) {
                qWarning().noquote() << "Failed to save business context:" << written.error();
                setState(i, QStringLiteral("error"));
                return;
            }
            // saved takes the written copy, so text typed during the write still differs from it.
            saved.saved = content;
            // A change typed while the write ran keeps the section unsaved for its own timer.
            setState(i, saved.timer->isActive() ? QStringLiteral("unsaved") : QStringLiteral("saved"));
        });
}

} // namespace tw::docs
