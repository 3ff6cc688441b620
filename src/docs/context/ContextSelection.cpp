/*
 * Holds the picker's choice as plain state: two listed groups whose ticks are sets of paths, each
 * with an on/off flag kept apart from the ticks, plus an ordered extra list with no repeated
 * paths. Setting a group's files resets that group's ticks. output() walks business, then project,
 * then extras. summary() and subtitle() derive their labels from the same ticks, so they always
 * agree with what output() returns.
 */
#include "docs/context/ContextSelection.h"

#include "docs/context/SectionFile.h"

namespace tw::docs {

void ContextSelection::setBusinessFiles(const QList<PickerFile> &files, const QStringList &bcDeps)
{
    m_business = files;
    chooseByDeps(bcDeps);
}

void ContextSelection::chooseByDeps(const QStringList &bcDeps)
{
    m_chosenBusiness.clear();
    for (const PickerFile &file : std::as_const(m_business)) {
        // An empty dependency list ticks every file. Otherwise the test is a plain string prefix:
        // "Business Context/" ticks every file under that folder, and "Business
        // Context/company.md" ticks that file and any path that merely begins with those
        // characters.
        const bool wanted = bcDeps.isEmpty()
            || std::any_of(bcDeps.cbegin(), bcDeps.cend(),
                [&](const QString &prefix) { return file.path.startsWith(prefix); });
        if (wanted)
            m_chosenBusiness.insert(file.path);
    }
}

void ContextSelection::setProjectFiles(const QList<PickerFile> &files)
{
    m_project = files;
    // Clearing first drops ticks left over from paths that are no longer listed. Every newly
    // listed project file then starts ticked.
    m_chosenProject.clear();
    for (const PickerFile &file : files)
        m_chosenProject.insert(file.path);
}

const QList<PickerFile> &ContextSelection::files(Group group) const
{
    return group == Group::Business ? m_business : m_project;
}

bool ContextSelection::isOn(Group group) const
{
    return group == Group::Business ? m_businessOn : m_projectOn;
}

void ContextSelection::setOn(Group group, bool on)
{
    (group == Group::Business ? m_businessOn : m_projectOn) = on;
}

bool ContextSelection::isChosen(Group group, const QString &path) const
{
    return (group == Group::Business ? m_chosenBusiness : m_chosenProject).contains(path);
}

void ContextSelection::toggle(Group group, const QString &path)
{
    QSet<QString> &chosen = group == Group::Business ? m_chosenBusiness : m_chosenProject;
    // QSet::remove reports whether the path was present, so a single call both unticks and decides
    // whether to insert instead. A path that is not listed can be ticked, but output() never emits
    // it, because it walks the listed files.
    if (!chosen.remove(path))
        chosen.insert(path);
}

bool ContextSelection::hasExtra(const QString &path) const
{
    return std::any_of(m_extra.cbegin(), m_extra.cend(), [&](const PickerFile &f) { return f.path == path; });
}

void ContextSelection::addExtra(const PickerFile &file)
{
    // Adding a path that is already present is ignored, so an extra file appears at most once.
    if (!hasExtra(file.path))
        m_extra.append(file);
}

void ContextSelection::removeExtra(const QString &path)
{
    m_extra.removeIf([&](const PickerFile &f) { return f.path == path; });
}

QList<model::ContextFile> ContextSelection::output() const
{
    QList<model::ContextFile> out;
    for (const Group group : { Group::Business, Group::Project }) {
        // A switched-off group is skipped but keeps its ticks, so switching it back on restores
        // the same files.
        if (!isOn(group))
            continue;
        for (const PickerFile &file : files(group)) {
            if (isChosen(group, file.path))
                out.append(model::makeContextFile(file.path, file.content));
        }
    }
    // Extra files follow in the order they were added and ignore both group switches.
    for (const PickerFile &file : m_extra)
        out.append(model::makeContextFile(file.path, file.content));
    return out;
}

QString ContextSelection::summary() const
{
    const QList<model::ContextFile> chosen = output();
    int tokens = 0;
    for (const auto &file : chosen)
        tokens += file.tokenEstimate;
    // For example, three files estimated at 1450 tokens in all give "3 files · ~1.5k tok", since
    // tokenLabel rounds (1450+50)/100 = 15 tenths.
    const QString count
        = chosen.size() == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(chosen.size());
    return count + QStringLiteral(" · ") + tokenLabel(tokens);
}

QString ContextSelection::subtitle(Group group) const
{
    if (!isOn(group))
        return QStringLiteral("excluded");
    int chosen = 0;
    int tokens = 0;
    for (const PickerFile &file : files(group)) {
        if (isChosen(group, file.path)) {
            ++chosen;
            tokens += file.tokens();
        }
    }
    // Only ticked, listed files count. For example, 2 of 3 files ticked with 300 and 450 tokens
    // give "2 of 3 · ~750 tok".
    return QStringLiteral("%1 of %2 · %3").arg(chosen).arg(files(group).size()).arg(tokenLabel(tokens));
}

} // namespace tw::docs
