#pragma once

#include <QString>

namespace tw::vault {

inline constexpr const char *welcomeNoteFileName = "welcome-to-tarnwick.md";

// The text of the note that greets a new workspace, stamped with `nowIso` as both its
// creation and update time.
QString welcomeNoteText(const QString &nowIso);

} // namespace tw::vault
