#pragma once

#include "model/records/Task.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tw::docs {

// A file the context picker can hand to an agent.
struct PickerFile {
    QString path; // relative to the workspace folder: "Business Context/company.md"
    QString label;
    QString content; // header removed, trimmed
    QString category; // "docs" or "tasks" for extra files; "" for the groups

    int tokens() const { return model::contextTokenEstimate(content); }
    bool operator==(const PickerFile &) const = default;
};

// What the picker has chosen, without files or views: the business-context group and the
// project group (each a list with ticks and an on/off switch) and the extra files, and the list
// of context files that results. A switched-off group keeps its ticks for when it comes back.
class ContextSelection {
public:
    enum class Group { Business, Project };

    // The listed business-context files; the ticks are chosen from `bcDeps` (see chooseByDeps).
    void setBusinessFiles(const QList<PickerFile> &files, const QStringList &bcDeps);
    // Ticks every listed business file whose path starts with one of `bcDeps`; all of them when
    // `bcDeps` is empty.
    void chooseByDeps(const QStringList &bcDeps);
    // The listed project files, all ticked.
    void setProjectFiles(const QList<PickerFile> &files);

    const QList<PickerFile> &files(Group group) const;
    bool isOn(Group group) const;
    void setOn(Group group, bool on);
    bool isChosen(Group group, const QString &path) const;
    void toggle(Group group, const QString &path);

    const QList<PickerFile> &extraFiles() const { return m_extra; }
    bool hasExtra(const QString &path) const;
    void addExtra(const PickerFile &file);
    void removeExtra(const QString &path);

    // Business files (while on), then project files (while on), then extra files.
    QList<model::ContextFile> output() const;

    // "{n} file" / "{n} files" · token label of the whole output.
    QString summary() const;
    // "{chosen} of {listed} · {tokens}" while on, "excluded" while off.
    QString subtitle(Group group) const;

private:
    QList<PickerFile> m_business;
    QList<PickerFile> m_project;
    QSet<QString> m_chosenBusiness;
    QSet<QString> m_chosenProject;
    bool m_businessOn = true;
    bool m_projectOn = true;
    QList<PickerFile> m_extra;
};

} // namespace tw::docs
