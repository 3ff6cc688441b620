#pragma once

#include <QList>
#include <QString>

namespace tw::docs {

// Inline formatting of one run of text. A wiki link is a mark on the characters of its title, so a
// position in the text surface is the same position in the shared text (see SCHEMA.md).
struct Marks {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool code = false;
    QString link; // href; empty when the run is not a link
    QString highlight; // a highlight colour name ("red", "blue", …); empty for none
    bool wikilink = false;
    QString wikiPath; // the linked document's file path; may be empty

    friend bool operator==(const Marks &, const Marks &) = default;
};

struct Run {
    QString text;
    Marks marks;
    friend bool operator==(const Run &, const Run &) = default;
};

// Block types as stored in the shared document's "type" attribute.
namespace BlockType {
inline const QString Paragraph = QStringLiteral("paragraph");
inline const QString Heading = QStringLiteral("heading");
inline const QString Bullet = QStringLiteral("bullet");
inline const QString Numbered = QStringLiteral("numbered");
inline const QString Check = QStringLiteral("check");
inline const QString Quote = QStringLiteral("quote");
inline const QString Code = QStringLiteral("code");
inline const QString Divider = QStringLiteral("divider");
inline const QString Table = QStringLiteral("table");
inline const QString Html = QStringLiteral("html");
} // namespace BlockType

// One block: what the editor and the markdown reader and writer exchange. Text may hold "\n" for
// the line breaks inside a block (code, tables, broken lines of a paragraph).
struct Block {
    QString type = BlockType::Paragraph;
    int level = 0; // headings: 1–6
    int depth = 0; // nesting under list items: 0 at the top
    bool checked = false; // check items
    QString language; // code blocks
    QList<Run> runs;

    QString text() const;
    bool isList() const;
    // Whether the block's text is kept exactly as typed, without inline marks or markdown escaping.
    bool isVerbatim() const;
    // Equality of what markdown carries (not the id).
    friend bool operator==(const Block &, const Block &) = default;
};

// Joins neighbouring runs with the same marks and drops empty ones.
QList<Run> normalizedRuns(const QList<Run> &runs);

} // namespace tw::docs
