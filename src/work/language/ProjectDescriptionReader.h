#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tw::language {

// Something with an id and a name the readers can match against (an area, a person, a project).
struct NamedRef {
    QString id;
    QString name;
};

struct ProjectReading {
    QString name;
    QString description;
    QString goal;
    QString ownerName; // a person's full name from `people`, or empty
    QStringList areaIds;
    std::optional<QDate> startDate;
    std::optional<QDate> dueDate;
};

// The fields of a new project from one sentence ("Create a project called Website relaunch
// starting next monday, owned by Sam"). Fields not found stay empty.
ProjectReading readProjectDescription(
    const QString &text, const QList<NamedRef> &areas, const QList<NamedRef> &people, QDate today);

} // namespace tw::language
