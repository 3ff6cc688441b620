#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace tw::language {

// A short date phrase ("next monday", "q3 2027", "march 5th", "in 3 weeks") as a calendar date,
// relative to `today`; none when the phrase is not understood. Upper or lower case alike.
std::optional<QDate> readProjectDate(const QString &phrase, QDate today);

struct ProjectDates {
    std::optional<QDate> start;
    std::optional<QDate> due;

    bool operator==(const ProjectDates &) const = default;
};

// The start and due dates named in a sentence ("starting next monday and due by q3").
ProjectDates readProjectDatePhrases(const QString &text, QDate today);

} // namespace tw::language
