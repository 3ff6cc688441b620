// Markdown import and export, wiki links, the link picker and the outline.
#include "docs/editor/EditorDocument.h"
#include "docs/editor/MarkdownReader.h"
#include "docs/editor/MarkdownWriter.h"
#include "docs/editor/WikiLinks.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>

using namespace tw::docs;

namespace {

// A compact picture of blocks for comparing and for failure messages:
// "type[level,depth,checked,language]: run|run" with marks as letters.
QString describe(const QList<Block> &blocks)
{
    // Each block becomes one line. Marks are listed as letters in the fixed order b, i, u, s, c,
    // then L(link), H(colour) and W(path), with a colon before the text, and runs without marks
    // show bare text. Zero level, zero depth, unchecked and empty language are left out.
    QStringList out;
    for (const Block &b : blocks) {
        QStringList runs;
        for (const Run &r : b.runs) {
            QString marks;
            if (r.marks.bold)
                marks += QLatin1Char('b');
            if (r.marks.italic)
                marks += QLatin1Char('i');
            if (r.marks.underline)
                marks += QLatin1Char('u');
            if (r.marks.strike)
                marks += QLatin1Char('s');
            if (r.marks.code)
                marks += QLatin1Char('c');
            if (!r.marks.link.isEmpty())
                marks += QStringLiteral("L(%1)").arg(r.marks.link);
            if (!r.marks.highlight.isEmpty())
                marks += QStringLiteral("H(%1)").arg(r.marks.highlight);
            if (r.marks.wikilink)
                marks += QStringLiteral("W(%1)").arg(r.marks.wikiPath);
            runs.append(marks.isEmpty() ? r.text : marks + QLatin1Char(':') + r.text);
        }
        QString head = b.type;
        if (b.level)
            head += QStringLiteral(" h%1").arg(b.level);
        if (b.depth)
            head += QStringLiteral(" d%1").arg(b.depth);
        if (b.checked)
            head += QStringLiteral(" x");
        if (!b.language.isEmpty())
            head += QStringLiteral(" lang=") + b.language;
        out.append(head + QStringLiteral(": ") + runs.join(QLatin1Char('|')));
    }
    return out.join(QLatin1Char('\n'));
}

QString nonSpace(QString s)
{
    // Every whitespace character is removed so text comparisons ignore spacing and line breaks
    // that an export may change.
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

// Whether every character of `part` occurs in `whole` in order.
bool isSubsequence(const QString &part, const QString &whole)
{
    // The scan is greedy and never moves back. For "ac" in "abc", "a" matches at 0 and j becomes
    // 1, then "c" matches at 2, giving true. For "ca", j reaches the end after "c", giving false.
    // An empty part is always true.
    qsizetype j = 0;
    for (QChar c : part) {
        while (j < whole.size() && whole.at(j) != c)
            ++j;
        if (j == whole.size())
            return false;
        ++j;
    }
    return true;
}

QString allText(const QList<Block> &blocks)
{
    QString out;
    // Block texts are joined with nothing between them, so the result is only useful after
    // nonSpace.
    for (const Block &b : blocks)
        out += b.text();
    return out;
}

// Only these two titles resolve; any other wiki link title gets an empty path.
const QList<LinkTarget> Docs {
    { QStringLiteral("Roadmap"), QStringLiteral("/vault/Docs/roadmap.md") },
    { QStringLiteral("Hiring plan"), QStringLiteral("/vault/Docs/hiring-plan.md") },
};

} // namespace

class MarkdownTest : public QObject {
    Q_OBJECT
private slots:
    void linkMatches_data();
    void linkMatches();
    void linkConversionKeepsMarks();
    void picker_data();
    void picker();
    void outline_data();
    void outline();
    void fixtures_data();
    void fixtures();
    void specCorpus();
    void largeAndDeepInput();
};

void MarkdownTest::linkMatches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("one") << "see [[Roadmap]] now" << QStringList { "Roadmap" };
    // A "]" inside the brackets stops the match, so no title is found.
    QTest::newRow("bracket inside") << "[[a]b]]" << QStringList {};
    QTest::newRow("empty") << "[[]]" << QStringList {};
    QTest::newRow("several") << "[[a]] and [[b c]] then [[d]]" << QStringList { "a", "b c", "d" };
    // The title ends at the first "]]", and the extra brackets are left over.
    QTest::newRow("shortest match") << "[[a]]]]" << QStringList { "a" };
    // A third opening bracket is not part of the title.
    QTest::newRow("triple open") << "[[[a]]" << QStringList { "a" };
    QTest::newRow("line break") << "[[a\nb]]" << QStringList {};
    // "[[abc]" never closes before the next "[[", so only "d" is found.
    QTest::newRow("unclosed") << "[[abc] [[d]]" << QStringList { "d" };
}

void MarkdownTest::linkMatches()
{
    QFETCH(QString, text);
    QFETCH(QStringList, titles);
    QStringList found;
    for (const LinkMatch &m : findLinkMatches(text))
        found.append(m.title);
    QCOMPARE(found, titles);
}

void MarkdownTest::linkConversionKeepsMarks()
{
    // A link inside bold text stays bold; a known title gets its path, an unknown one none.
    QList<Block> blocks = readMarkdown(QStringLiteral("**see \\[\\[Roadmap\\]\\] and \\[\\[Nowhere\\]\\]**"));
    QCOMPARE(blocks.size(), 1);
    // convertLinks returns true here because it changed the runs.
    QVERIFY(convertLinks(blocks[0].runs, Docs));
    QCOMPARE(describe(blocks),
        QStringLiteral("paragraph: b:see |bW(/vault/Docs/roadmap.md):Roadmap|b: and |bW():Nowhere"));
    // Written back as [[Title]] and read again: the same link.
    const QString markdown = writeMarkdown(blocks);
    // The converted runs are written back as unescaped [[Title]], unlike literal bracket text,
    // which the wiki link text fixture shows escaped.
    QCOMPARE(markdown, QStringLiteral("**see [[Roadmap]] and [[Nowhere]]**\n"));
    QList<Block> again = readMarkdown(markdown);
    // A fresh read yields literal text again, so the links must be converted once more before the
    // two reads can match.
    convertLinks(again[0].runs, Docs);
    QCOMPARE(describe(again), describe(blocks));
}

void MarkdownTest::picker_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    // There are 31 targets and an empty query is cut to ten, starting with the first in list
    // order.
    QTest::newRow("empty query lists all, at most 10") << "" << 10 << "Doc 00";
    // With "[" dropped the query is "doc 1", and the first title kept in list order is "Doc 10".
    QTest::newRow("leading bracket dropped, cut to ten in order") << "[doc 1" << 10 << "Doc 10";
    QTest::newRow("case and spaces ignored") << "  ROAD " << 1 << "Roadmap";
    QTest::newRow("no match") << "zzz" << 0 << "";
    QTest::newRow("one match") << "doc 02" << 1 << "Doc 02";
}

void MarkdownTest::picker()
{
    QFETCH(QString, typed);
    QFETCH(int, count);
    QFETCH(QString, first);
    QList<LinkTarget> docs;
    for (int i = 0; i < 30; ++i)
        docs.append(
            { QStringLiteral("Doc %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("/d/%1.md").arg(i) });
    // Inserting at index 15 puts "Roadmap" between "Doc 14" and "Doc 15", so it is never first in
    // the empty-query row.
    docs.insert(15, { QStringLiteral("Roadmap"), QStringLiteral("/d/roadmap.md") });
    const QList<LinkTarget> items = pickLinks(docs, typed);
    QCOMPARE(items.size(), count);
    if (count)
        QCOMPARE(items.first().title, first);
}

void MarkdownTest::outline_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QStringList>("expected"); // "level:text"
    QTest::newRow("nested levels in order") << "# A\n\ntext\n\n## B\n\n### C\n\n## D\n"
                                            << QStringList { "1:A", "2:B", "3:C", "2:D" };
    // The outline text drops the wiki link brackets and the italic markup.
    QTest::newRow("wiki link titles and formatting") << "## See [[Roadmap]] *now*\n"
                                                     << QStringList { "2:See Roadmap now" };
    QTest::newRow("link text counts") << "# [Site](https://x.example) home\n"
                                      << QStringList { "1:Site home" };
    // A lone "#" and a heading holding only a space reference have no text, so neither appears.
    QTest::newRow("blank headings skipped") << "#\n\n# &#32;\n\n## Real\n" << QStringList { "2:Real" };
    // A heading nested under a list item still counts in the outline.
    QTest::newRow("headings inside lists are not flattened away") << "- item\n\n  # Inner\n"
                                                                  << QStringList { "1:Inner" };
}

void MarkdownTest::outline()
{
    QFETCH(QString, markdown);
    QFETCH(QStringList, expected);
    QTextDocument surface;
    EditorDocument doc(&surface);
    // Link targets are set before the markdown is loaded.
    doc.setLinkTargets(Docs);
    doc.loadMarkdown(markdown);
    QStringList got;
    for (const Heading &h : doc.headings()) {
        got.append(QStringLiteral("%1:%2").arg(h.level).arg(h.text));
        // Every heading, not only the first, must carry a non-empty id.
        QVERIFY(!h.id.isEmpty());
    }
    QCOMPARE(got, expected);
}

void MarkdownTest::fixtures_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("blocks");
    QTest::addColumn<QString>("written");
    QTest::newRow("paragraph") << "Hello *there*\n"
                               << "paragraph: Hello |i:there"
                               << "Hello *there*\n";
    QTest::newRow("headings") << "# One\n\n## Two\n\n### Three\n"
                              << "heading h1: One\nheading h2: Two\nheading h3: Three"
                              << "# One\n\n## Two\n\n### Three\n";
    // A setext heading is written back in "#" form.
    QTest::newRow("setext heading") << "Title\n===\n"
                                    << "heading h1: Title"
                                    << "# Title\n";
    QTest::newRow("bullets nested") << "- a\n  - b\n- c\n"
                                    << "bullet: a\nbullet d1: b\nbullet: c"
                                    << "- a\n  - b\n- c\n";
    QTest::newRow("numbered") << "1. a\n2. b\n   1. c\n"
                              << "numbered: a\nnumbered: b\nnumbered d1: c"
                              << "1. a\n2. b\n   1. c\n";
    QTest::newRow("checks") << "- [ ] open\n- [x] done\n"
                            << "check: open\ncheck x: done"
                            << "- [ ] open\n- [x] done\n";
    QTest::newRow("quote") << "> said\n"
                           << "quote: said"
                           << "> said\n";
    QTest::newRow("code with language") << "```cpp\nint a;\n\nb();\n```\n"
                                        << "code lang=cpp: int a;\n\nb();"
                                        << "```cpp\nint a;\n\nb();\n```\n";
    // The fence is four backticks long because the code contains a run of three.
    QTest::newRow("code with fences inside") << "````\n```\n````\n"
                                             << "code: ```"
                                             << "````\n```\n````\n";
    // The divider is read from "---" but written as "***".
    QTest::newRow("divider") << "a\n\n---\n\nb\n"
                             << "paragraph: a\ndivider: \nparagraph: b"
                             << "a\n\n***\n\nb\n";
    // The table is kept as one block of its raw lines, alignment row included.
    QTest::newRow("table kept as written") << "| a | b |\n|---|:-:|\n| 1 | 2 |\n"
                                           << "table: | a | b |\n|---|:-:|\n| 1 | 2 |"
                                           << "| a | b |\n|---|:-:|\n| 1 | 2 |\n";
    QTest::newRow("marks")
        << "**b** *i* ~~s~~ `c` <u>u</u> <mark data-color=\"red\">r</mark> [l](https://x.example)\n"
        << "paragraph: b:b| |i:i| |s:s| |c:c| |u:u| |H(red):r| |L(https://x.example):l"
        << "**b** *i* ~~s~~ `c` <u>u</u> <mark data-color=\"red\">r</mark> [l](<https://x.example>)\n";
    QTest::newRow("overlapping marks") << "**bold *both* bold**\n"
                                       << "paragraph: b:bold |bi:both|b: bold"
                                       << "**bold *both* bold**\n";
    QTest::newRow("escapes survive") << "1\\. not a list \\# \\* \\[x\\] a\\_b\n"
                                     << "paragraph: 1. not a list # * [x] a_b"
                                     << "1\\. not a list \\# \\* \\[x\\] a\\_b\n";
    QTest::newRow("line break") << "a\\\nb\n"
                                << "paragraph: a\nb"
                                << "a\\\nb\n";
    QTest::newRow("paragraph under item") << "- item\n\n  more\n"
                                          << "bullet: item\nparagraph d1: more"
                                          << "- item\n\n  more\n";
    QTest::newRow("html block kept") << "<div>\nhi\n</div>\n"
                                     << "html: <div>\nhi\n</div>"
                                     << "<div>\nhi\n</div>\n";
    // Without convertLinks the brackets stay plain text, so the export escapes them.
    QTest::newRow("wiki link text") << "See [[Roadmap]]\n"
                                    << "paragraph: See [[Roadmap]]"
                                    << "See \\[\\[Roadmap\\]\\]\n";
}

void MarkdownTest::fixtures()
{
    QFETCH(QString, markdown);
    QFETCH(QString, blocks);
    QFETCH(QString, written);
    // Each fixture checks three things: the read blocks, the written text, and that reading the
    // written text gives the same blocks even when it differs from the source.
    const QList<Block> read = readMarkdown(markdown);
    QCOMPARE(describe(read), blocks);
    const QString out = writeMarkdown(read);
    QCOMPARE(out, written);
    QCOMPARE(describe(readMarkdown(out)), blocks);
}

void MarkdownTest::specCorpus()
{
    // TW_PEERS_DIR comes from the build. The test is skipped, not failed, when the spec file is
    // absent.
    QFile spec(QStringLiteral(TW_PEERS_DIR "/node_modules/commonmark-spec/spec.txt"));
    if (!spec.open(QIODevice::ReadOnly))
        QSKIP("commonmark-spec is not installed (npm ci in tests/peers)");
    const QString text = QString::fromUtf8(spec.readAll());
    // Capture 1 is each example's markdown: the text after a line of 32 backticks plus " example"
    // and before a line holding only ".". The HTML after the dot, up to the closing fence, is not
    // captured.
    static const QRegularExpression example(
        QStringLiteral("^`{32} example\\n([\\s\\S]*?)^\\.\\n[\\s\\S]*?^`{32}$"),
        QRegularExpression::MultilineOption);
    int count = 0;
    QStringList failures;
    for (auto it = example.globalMatch(text); it.hasNext();) {
        ++count;
        QString source = it.next().captured(1);
        // The spec shows tabs as the "→" arrow, so each arrow becomes a real tab before reading.
        source.replace(QChar(0x2192), QLatin1Char('\t'));
        const QList<Block> a = readMarkdown(source);
        // Stability is judged between the second and third reads, since the first export may still
        // normalise the source. Separately, the non-space text of the first read must survive in
        // order after export.
        const QList<Block> b = readMarkdown(writeMarkdown(a));
        const QList<Block> c = readMarkdown(writeMarkdown(b));
        if (describe(b) != describe(c))
            failures.append(QStringLiteral("example %1 not stable:\n%2\n--- first pass:\n%3\n--- second:\n%4")
                                .arg(count)
                                .arg(source, describe(b), describe(c)));
        else if (!isSubsequence(nonSpace(allText(a)), nonSpace(allText(b))))
            failures.append(QStringLiteral("example %1 lost text:\n%2\n--- read:\n%3\n--- after export:\n%4")
                                .arg(count)
                                .arg(source, describe(a), describe(b)));
    }
    // This guards against the pattern matching few or no examples, which would let the loop pass
    // trivially.
    QVERIFY(count > 600);
    if (!failures.isEmpty())
        QFAIL(qPrintable(QStringLiteral("%1 of %2 examples:\n").arg(failures.size()).arg(count)
            + failures.mid(0, 8).join(QStringLiteral("\n=====\n"))));
}

void MarkdownTest::largeAndDeepInput()
{
    // 1,000 levels of list: read without exhausting the stack, written back and read the same.
    QString deep;
    // Level i is indented by 2 * i spaces, so each item nests under the one before.
    for (int i = 0; i < 1000; ++i)
        deep += QString(i * 2, QLatin1Char(' ')) + QStringLiteral("- level %1\n").arg(i);
    const QList<Block> blocks = readMarkdown(deep);
    QVERIFY(!blocks.isEmpty());
    const QList<Block> again = readMarkdown(writeMarkdown(blocks));
    QCOMPARE(describe(readMarkdown(writeMarkdown(again))), describe(again));
    QVERIFY(isSubsequence(nonSpace(allText(blocks)), nonSpace(allText(again))));

    // Invalid UTF-8: the bytes that are not text become replacement characters; the rest stays.
    const QByteArray bytes("ok \xff\xfe bytes \xc3\x28 end");
    const QList<Block> invalid = readMarkdown(QString::fromUtf8(bytes));
    QCOMPARE(invalid.size(), 1);
    QVERIFY(invalid.first().text().startsWith(QStringLiteral("ok ")));
    QVERIFY(invalid.first().text().endsWith(QStringLiteral(" end")));

    // 5 MB of mixed markdown reads and writes back with every word.
    QString big;
    // The unit is 94 characters and holds a heading, a paragraph, two items and a code block. The
    // loop stops at 55,776 units, the first count reaching 5 * 1024 * 1024 characters.
    const QString unit = QStringLiteral("## Section\n\nSome *text* with **marks** and [[Roadmap]].\n\n- item "
                                        "one\n- item two\n\n```\ncode\n```\n\n");
    while (big.size() < 5 * 1024 * 1024)
        big += unit;
    const QList<Block> large = readMarkdown(big);
    QVERIFY(large.size() > 50000);
    // Only the block count is compared after the round trip, which keeps the check cheap at this
    // size.
    QCOMPARE(readMarkdown(writeMarkdown(large)).size(), large.size());
}

QTEST_MAIN(MarkdownTest)
#include "tst_markdown.moc"
