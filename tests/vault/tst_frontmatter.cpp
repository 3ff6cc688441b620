// The shared front-matter encoding and the document helpers built on it.
#include "vault/DocumentText.h"
#include "vault/FrontMatter.h"

#include <QTest>

using namespace tw::vault;

// Needed so FrontMatter can be a QTest data column.
Q_DECLARE_METATYPE(tw::vault::FrontMatter)

class TestFrontMatter : public QObject {
    Q_OBJECT
private slots:
    void readsHeader_data();
    void readsHeader();
    void keepsFirstPositionOfRepeatedKey();
    void body_data();
    void body();
    void title_data();
    void title();
    void preview_data();
    void preview();
    void previewNeverExceedsLimit();
    void tags_data();
    void tags();
    void writesHeaderAndReadsItBack();
    void jsonEscapesLikeJson_data();
    void jsonEscapesLikeJson();
    void parsesStringLists_data();
    void parsesStringLists();
};

// The rows define the header format: a fence of exactly three dashes at the very start, optionally
// after a byte-order mark; one "key: value" per line, split at the first colon, with values
// trimmed and never interpreted.
void TestFrontMatter::readsHeader_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<FrontMatter>("expected");

    QTest::newRow("no header") << "# Title\nkey: value\n" << FrontMatter {};
    // Only the first colon separates: key "title", value "Q3: plan".
    QTest::newRow("split at first colon") << "---\ntitle: Q3: plan\n---\n"
                                          << FrontMatter { { "title", "Q3: plan" } };
    // Quotes and brackets stay in the value; nothing is read as a list or a boolean.
    QTest::newRow("values trimmed, kept as strings")
        << "---\nid:   x-1  \ntags: [a, b]\nflag: \"true\"\n---\nbody"
        << FrontMatter { { "id", "x-1" }, { "tags", "[a, b]" }, { "flag", "\"true\"" } };
    QTest::newRow("CRLF") << "---\r\nid: a\r\ntype: note\r\n---\r\nbody\r\n"
                          << FrontMatter { { "id", "a" }, { "type", "note" } };
    QTest::newRow("byte-order mark") << QString(QChar(0xFEFF)) + "---\nid: a\n---\n"
                                     << FrontMatter { { "id", "a" } };
    // Without a closing fence there is no header at all, not a partial one.
    QTest::newRow("never closes") << "---\nid: a\ntype: note\n" << FrontMatter {};
    QTest::newRow("fence only") << "---" << FrontMatter {};
    QTest::newRow("empty header") << "---\n---\nbody" << FrontMatter {};
    QTest::newRow("not at start") << "\n---\nid: a\n---\n" << FrontMatter {};
    QTest::newRow("four dashes are no fence") << "----\nid: a\n----\n" << FrontMatter {};
    // Indentation is trimmed and not nested, so the indented line becomes a separate key.
    QTest::newRow("indented line is its own key")
        << "---\ntasks:\n  agentSlug: writer\n---\n"
        << FrontMatter { { "tasks", "" }, { "agentSlug", "writer" } };
    // A line with no colon and one with an empty key are both dropped; no value runs on over
    // lines.
    QTest::newRow("lines without colon or key ignored")
        << "---\ndescription: first\nsecond line\n: orphan\nthird: with colon\n---\n"
        << FrontMatter { { "description", "first" }, { "third", "with colon" } };
    // The closing fence may carry trailing blanks or end the text.
    QTest::newRow("closing fence with trailing blanks")
        << "---\nid: a\n---  \nbody" << FrontMatter { { "id", "a" } };
    QTest::newRow("closing fence at end of text") << "---\nid: a\n---" << FrontMatter { { "id", "a" } };
}

void TestFrontMatter::readsHeader()
{
    QFETCH(QString, text);
    QFETCH(FrontMatter, expected);
    // Entries are compared in order, so the order of keys is part of the result.
    QCOMPARE(readFrontMatter(text).entries(), expected.entries());
}

// A repeated key keeps the place of its first line but the value of its last.
void TestFrontMatter::keepsFirstPositionOfRepeatedKey()
{
    const FrontMatter header = readFrontMatter("---\nid: a\ntitle: one\ntype: note\ntitle: two\n---\n");
    QCOMPARE(header.keys(), QStringList({ "id", "title", "type" }));
    QCOMPARE(header.value("title"), "two");
    QVERIFY(!header.find("missing"));
    // find tells an absent key from a present blank one: "empty:" gives an empty value, not none.
    QVERIFY(readFrontMatter("---\nempty:\n---\n").find("empty").has_value());
}

// The body starts right after the closing fence line, including its line ending; a blank line
// after the fence stays in the body.
void TestFrontMatter::body_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("written file") << "---\nid: a\n---\n\n# T\n"
                                  << "\n# T\n";
    QTest::newRow("no header") << "# T\n\ntext"
                               << "# T\n\ntext";
    QTest::newRow("CRLF") << "---\r\nid: a\r\n---\r\nbody"
                          << "body";
    QTest::newRow("header only") << "---\nid: a\n---"
                                 << "";
    // Without a closing fence there is no header, so the whole text is body.
    QTest::newRow("header never closes") << "---\nid: a\nbody"
                                         << "---\nid: a\nbody";
    // Only the first closing fence ends the header; later "---" lines belong to the body.
    QTest::newRow("rule later in body kept") << "---\nid: a\n---\ntext\n---\nmore"
                                             << "text\n---\nmore";
    // A leading byte-order mark is dropped even when there is no header.
    QTest::newRow("byte-order mark, no header") << QString(QChar(0xFEFF)) + "text"
                                                << "text";
}

void TestFrontMatter::body()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(documentBody(text), expected);
}

// Title order: trimmed header title, then the first level-1 heading of the body, then the file
// name.
void TestFrontMatter::title_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("header title") << "---\ntitle:  Plan \n---\n# Heading\n"
                                  << "a.md"
                                  << "Plan";
    QTest::newRow("blank title falls to heading") << "---\ntitle:   \n---\n\n# Heading  \n"
                                                  << "a.md"
                                                  << "Heading";
    // "## Sub" is level 2 and "#Tight" lacks the space, so "# Real" is the first heading that
    // counts.
    QTest::newRow("level-2 heading is not a title") << "## Sub\n#Tight\n# Real\n"
                                                    << "a.md"
                                                    << "Real";
    QTest::newRow("file name") << "plain text"
                               << "weekly-notes.md"
                               << "weekly notes";
    // Only the last path segment is used: "q3-plan-v2.md" loses ".md" and its dashes become
    // spaces.
    QTest::newRow("path") << ""
                          << "/v/ws/Docs/q3-plan-v2.md"
                          << "q3 plan v2";
    // The carriage return is not part of the heading text.
    QTest::newRow("CRLF heading") << "# Title\r\nmore"
                                  << "a.md"
                                  << "Title";
}

void TestFrontMatter::title()
{
    QFETCH(QString, text);
    QFETCH(QString, fileName);
    QFETCH(QString, expected);
    // The title needs the parsed header and the body separately, so both are derived from the same
    // text.
    QCOMPARE(documentTitle(readFrontMatter(text), documentBody(text), fileName), expected);
}

void TestFrontMatter::preview_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");
    // Heading lines and blank lines go, the remaining lines are trimmed, and they are joined by
    // single spaces.
    QTest::newRow("headings dropped") << "\n# Title\n\n## Part\nFirst line.\n### Deep\n  Second  \n"
                                      << "First line. Second";
    QTest::newRow("emphasis and code marks") << "**bold** and __under__ and *it* and _it_ and `code`"
                                             << "bold and under and it and it and code";
    // The preview removes a leading header block itself, even when given text that still has one.
    QTest::newRow("leading block removed") << "---\nid: a\n---\nText"
                                           << "Text";
    QTest::newRow("hash without space stays") << "#tag here"
                                              << "#tag here";
    QTest::newRow("empty") << "\n\n  \n"
                           << "";
}

void TestFrontMatter::preview()
{
    QFETCH(QString, body);
    QFETCH(QString, expected);
    QCOMPARE(documentPreview(body), expected);
}

// Each line is "word " thirty times, 149 characters once trimmed; joined they make 299, so the cut
// applies.
void TestFrontMatter::previewNeverExceedsLimit()
{
    const QString line = QString("word ").repeated(30);
    const QString body = "# A heading that must not show\n" + line + "\n" + line + "\n";
    const QString preview = documentPreview(body);
    QCOMPARE(preview.size(), kPreviewLength);
    QVERIFY(!preview.contains("heading"));
    QVERIFY(preview.startsWith("word word"));

    // A character outside the basic plane straddling the limit is dropped whole.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // kPreviewLength - 1 letters, then a character of two UTF-16 units: keeping its first unit
    // would leave half a character, so the cut falls one short of the limit.
    const QString cut = documentPreview(QString("a").repeated(kPreviewLength - 1) + emoji + "tail");
    QCOMPARE(cut.size(), kPreviewLength - 1);
    QVERIFY(!cut.back().isSurrogate());
}

// Brackets are optional, items split at commas and are trimmed, and empty items are dropped.
void TestFrontMatter::tags_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("bracket form") << "[a, b ,c]" << QStringList { "a", "b", "c" };
    QTest::newRow("bare list") << "a, b" << QStringList { "a", "b" };
    QTest::newRow("empty items dropped") << "[, a,, ]" << QStringList { "a" };
    QTest::newRow("empty") << "[]" << QStringList {};
}

void TestFrontMatter::tags()
{
    QFETCH(QString, value);
    QFETCH(QStringList, expected);
    QCOMPARE(documentTags(FrontMatter { { "tags", value } }), expected);
    // Without a tags key the list is empty.
    QCOMPARE(documentTags(FrontMatter {}), QStringList {});
}

// The writer puts each key on its own "key: value" line in the order given, between fences, and
// ends with a newline; reading it back must give the same entries.
void TestFrontMatter::writesHeaderAndReadsItBack()
{
    const FrontMatter header { { "id", "a" }, { "title", "Q3: plan" }, { "tags", bracketList({ "x", "y" }) },
        { "done", boolText(false) } };
    const QString text = frontMatterText(header);
    // The colon inside "Q3: plan" survives because the reader splits only at the first colon.
    QCOMPARE(text, "---\nid: a\ntitle: Q3: plan\ntags: [x, y]\ndone: false\n---\n");
    QCOMPARE(readFrontMatter(text + "\nbody").entries(), header.entries());
    QCOMPARE(bracketList({}), "[]");
}

void TestFrontMatter::jsonEscapesLikeJson_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QStringList {} << "[]";
    QTest::newRow("plain") << QStringList { "a", "b" } << R"(["a","b"])";
    QTest::newRow("escapes") << QStringList { "say \"hi\"\\", "line\nnext\ttab", QString(QChar(1)) }
                             << R"(["say \"hi\"\\","line\nnext\ttab","\u0001"])";
    // Non-ASCII text is written as is, and "/" is not escaped.
    QTest::newRow("non-ASCII kept, slash not escaped")
        << QStringList { QString::fromUtf8("Zoë/ü — ✓") } << QString::fromUtf8(R"(["Zoë/ü — ✓"])");
}

void TestFrontMatter::jsonEscapesLikeJson()
{
    QFETCH(QStringList, items);
    QFETCH(QString, expected);
    QCOMPARE(jsonStringList(items), expected);
    // Parsing each expected text must give back the items exactly.
    QCOMPARE(parseJsonStringList(expected), std::optional<QStringList>(items));

    // Objects keep the order their keys were added in.
    nlohmann::ordered_json object;
    object["z"] = 1;
    object["a"] = nullptr;
    // Compact output: no spaces, and a null value is written as null.
    QCOMPARE(jsonText(object), R"({"z":1,"a":null})");
}

// A list parses only when the text is a JSON array whose items are all strings; an empty array is
// valid and empty text is not.
void TestFrontMatter::parsesStringLists_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("list") << R"(["a"])" << true;
    QTest::newRow("empty list") << "[]" << true;
    QTest::newRow("not JSON") << "[a, b]" << false;
    QTest::newRow("object") << R"({"a":1})" << false;
    QTest::newRow("numbers") << "[1,2]" << false;
    QTest::newRow("empty text") << "" << false;
    QTest::newRow("truncated") << R"(["a",)" << false;
}

void TestFrontMatter::parsesStringLists()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(parseJsonStringList(text).has_value(), valid);
}

QTEST_GUILESS_MAIN(TestFrontMatter)
#include "tst_frontmatter.moc"
