#pragma once

#include <QString>

namespace tw::docs {

// The text of a context file without its header: when the text starts with a header block
// ("---", any lines, "---") everything after its closing line, else the whole text; trimmed.
// Business-context sections and every file the context picker hands to an agent read this way.
QString contentWithoutHeader(const QString &text);

// A business-context section file: its header (type context, the section id, the time of
// writing), an empty line, the content trimmed and a final line break.
QString sectionFileText(const QString &sectionId, const QString &content, const QString &writtenAt);

// "0 tok", "~{n} tok" under a thousand, else "~{thousands}k tok" to one decimal place.
QString tokenLabel(int tokens);

} // namespace tw::docs
