#pragma once

#include "docs/editor/BlockModel.h"

#include <QList>
#include <QString>

namespace tw::docs {

// A document a wiki link can point to.
struct LinkTarget {
    QString title;
    QString filePath;
};

// One [[Title]] found in a run of text: where the brackets start, how long the match is with its
// brackets, and the title between them.
struct LinkMatch {
    qsizetype start = 0;
    qsizetype length = 0;
    QString title;
};

// Every [[…]] in text: "[[" then at least one character other than "[", "]" and a line break, up
// to the first "]]". "[[a]b]]" and "[[]]" are not links.
QList<LinkMatch> findLinkMatches(const QString &text);

// The file path of the document titled exactly `title`, else empty.
QString pathForTitle(const QList<LinkTarget> &docs, const QString &title);

// The runs with each [[Title]] turned into a wiki-link run (keeping the run's other marks).
// Returns whether anything changed.
bool convertLinks(QList<Run> &runs, const QList<LinkTarget> &docs);

// The link picker's items for what was typed after "[": titles containing the query (trimmed,
// lower-cased, a leading "[" dropped), all for an empty one, at most `limit`, in the given order.
QList<LinkTarget> pickLinks(const QList<LinkTarget> &docs, const QString &typed, int limit = 10);

// One outline entry: a heading's block id, its text and its level (1 when missing).
struct Heading {
    QString id;
    QString text;
    int level = 1;
    friend bool operator==(const Heading &, const Heading &) = default;
};

// The text a heading shows in the outline: its runs' text, wiki links by their title.
QString headingText(const Block &block);

} // namespace tw::docs
