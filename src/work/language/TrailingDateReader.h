#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace tw::language {

struct TrailingDate {
    QDate date;
    int wordCount = 0; // how many of the last words make up the date phrase

    bool operator==(const TrailingDate &) const = default;
};

// Date words at the end of a title's words ("tomorrow", "next wed", "end of week", "in 3 days").
std::optional<TrailingDate> readTrailingDate(const QStringList &words, QDate today);

// Whether the text's last word is still being typed. A date word is recognised only once it is
// complete, so "call mon…" is not read as Monday on its way to "call monica".
enum class TitleEntry {
    Typing, // a word is complete only when white space follows it
    Submitting, // the text is final: its last word is complete too
};

// The title's words for the readers: split at white space. While typing, empty when the last
// word is not complete yet.
QStringList completeWords(const QString &title, TitleEntry entry);

} // namespace tw::language
