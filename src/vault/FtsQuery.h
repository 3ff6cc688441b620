#pragma once

#include <QString>

namespace tw::vault {

// Turns what the user typed into an FTS5 query of prefix terms that must all match: every
// character that is not an ASCII letter, digit or whitespace becomes a space, and each remaining
// word gets a "*". "Q3 plan's" → "Q3* plan* s*". Text with no words gives an empty query, which
// callers treat as "no matches" without running it.
//
// The words FTS5 reads as operators when written in capitals (AND, OR, NOT) are quoted ("OR"*),
// so they are searched as plain words instead of breaking the query; NEAR needs no quoting
// because it is only an operator when followed by "(", which cannot survive the cleaning.
QString buildFtsQuery(const QString &text);

} // namespace tw::vault
