#pragma once

#include "model/records/Task.h"

#include <QString>

#include <optional>

namespace tw::tasks {

// The small texts and rules the task surfaces share: the card's quick status buttons and the
// dates and counts they write. Pure functions, table-tested.

// A quick status button of the task card: its label and the status it moves the task to.
struct CardTransition {
    QString label;
    model::TaskStatus target;

    bool operator==(const CardTransition &) const = default;
};

// The card's back button for a task in `status`: to the previous board status, labelled with
// that status; none at the ends of the board and for backlog and cancelled tasks.
std::optional<CardTransition> backTransition(const model::TaskStatus &status);
// The card's forward button: "Start", "Review" or "Complete"; none past review.
std::optional<CardTransition> forwardTransition(const model::TaskStatus &status);
// Whether the card offers "Dispatch": only while the task waits (pending or backlog).
bool dispatchOffered(const model::TaskStatus &status);

// "Mar 5, 2025" for "2025-03-05"; "" for text that is not such a date.
QString cardDueDate(const QString &isoDate);
// "16 Dec 2026" for a timestamp of that local day; "" for text that is not a timestamp.
QString createdDate(const QString &isoTimestamp);
// "2/5" for two of five subtasks completed; "" without subtasks.
QString subtaskProgress(int completed, int total);

} // namespace tw::tasks
