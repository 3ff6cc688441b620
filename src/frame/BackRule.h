#pragma once

#include "frame/NavigationPage.h"

#include <QString>

#include <optional>

namespace tw::frame {

// What the stores know about the record of the current page, as far as the back rule needs it.
// Each field is absent when the page is of another kind or its record is unknown.
struct BackFacts {
    std::optional<QString> taskRunId; // known task: its run's id, "" when it has none
    std::optional<QString> runProjectId; // known run: its project's id
    struct ProjectFacts {
        bool personal = false;
        QString firstAreaId; // "" when the project has no area
    };
    std::optional<ProjectFacts> project; // known project
};

// Whether the header shows the back button on `current`.
bool backButtonShown(const Page &current, const std::optional<Page> &previous);

// Where the back button goes from `current`: the first rule that matches, "dashboard" when none.
Page backTarget(const Page &current, const std::optional<Page> &previous, const BackFacts &facts);

} // namespace tw::frame
