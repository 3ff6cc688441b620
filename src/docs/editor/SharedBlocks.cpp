/*
 * Converts between the editor's Block values and "block" elements of the shared ycrdt document,
 * each holding its attributes and one XmlText child with marked text. Reading turns attributes
 * into fields and the text's insert deltas into runs. Writing creates an element with a new id.
 * Updating compares a before and an after Block and sends only what differs: changed attributes,
 * at most one text removal and one insertion between the common ends, and format calls for kept
 * text whose marks changed. Marks travel as text attributes, built by attributesOf for inserts and
 * by formatOf for formats, which also clears unset keys.
 */
#include "docs/editor/SharedBlocks.h"

#include "docs/editor/MarkdownWriter.h"

#include <QStringList>
#include <QUuid>

#include <ycrdt/Branch.h>
#include <ycrdt/Event.h>
#include <ycrdt/XmlElement.h>
#include <ycrdt/XmlFragment.h>
#include <ycrdt/XmlText.h>

#include <algorithm>

namespace tw::docs {
namespace {

std::string utf8(const QString &s)
{
    return s.toStdString();
}

QString fromUtf8(const std::string &s)
{
    return QString::fromStdString(s);
}

// An empty QString when the attribute is missing or not a string; callers read empty as the
// default (paragraph type, no language, no id).
QString stringAttribute(const ycrdt::XmlElement &e, const char *name)
{
    const ycrdt::Any v = e.getAttribute(name);
    return v.isString() ? fromUtf8(v.toString()) : QString();
}

// Numbers are clamped to ±1e6 before the int conversion, so a huge stored double cannot overflow
// int; 2.7 becomes 2. Strings are parsed with toInt, so "3" gives 3 and non-numeric text gives 0;
// any other value gives 0.
int intAttribute(const ycrdt::XmlElement &e, const char *name)
{
    const ycrdt::Any v = e.getAttribute(name);
    if (v.isNumber())
        return int(std::clamp(v.toNumber(), -1e6, 1e6));
    if (v.isString())
        return QString::fromStdString(v.toString()).toInt();
    return 0;
}

Marks marksOfAttributes(const ycrdt::Attributes &attrs)
{
    Marks m;
    for (const auto &[key, value] : attrs) {
        // A mark is on for boolean true or for any value that is neither null nor undefined and
        // not a bool, so bold: 1 is on and bold: false or null is off.
        const bool on = value.isBool() ? value.toBool() : !(value.isNull() || value.isUndefined());
        if (key == "bold")
            m.bold = on;
        else if (key == "italic")
            m.italic = on;
        else if (key == "underline")
            m.underline = on;
        else if (key == "strike")
            m.strike = on;
        else if (key == "code")
            m.code = on;
        else if (key == "link" && value.isString())
            m.link = fromUtf8(value.toString());
        else if (key == "highlight" && value.isString())
            m.highlight = fromUtf8(value.toString());
        else if (key == "wikilink" && value.isString()) {
            m.wikilink = true;
            m.wikiPath = fromUtf8(value.toString());
        }
    }
    return m;
}

// Exactly the marks that are set (an insert with these attributes carries no others).
ycrdt::Attributes attributesOf(const Marks &m)
{
    ycrdt::Attributes a;
    if (m.bold)
        a.emplace_back("bold", true);
    if (m.italic)
        a.emplace_back("italic", true);
    if (m.underline)
        a.emplace_back("underline", true);
    if (m.strike)
        a.emplace_back("strike", true);
    if (m.code)
        a.emplace_back("code", true);
    if (!m.link.isEmpty())
        a.emplace_back("link", utf8(m.link));
    if (!m.highlight.isEmpty())
        a.emplace_back("highlight", utf8(m.highlight));
    if (m.wikilink)
        a.emplace_back("wikilink", utf8(m.wikiPath));
    return a;
}

// Every mark key, null where unset: a format with these removes what is not wanted.
ycrdt::Attributes formatOf(const Marks &m)
{
    // Adds a null for each mark key absent from the set ones, so a format removes marks the new
    // state lacks: Marks with only bold gives bold: true plus seven nulls.
    ycrdt::Attributes a = attributesOf(m);
    for (const char *key :
        { "bold", "italic", "underline", "strike", "code", "link", "highlight", "wikilink" }) {
        if (!ycrdt::attrFind(a, key))
            a.emplace_back(key, nullptr);
    }
    return a;
}

// With fresh, the element is new: every non-default value is written and nothing is removed.
// Otherwise only attributes whose before and after values differ are touched, and a zero, false or
// empty after value removes the attribute. Attributes not named here are never touched.
void setBlockAttributes(ycrdt::XmlElement &e, const Block &before, const Block &after, bool fresh)
{
    if (fresh || before.type != after.type)
        e.setAttribute("type", utf8(after.type));
    // Zero means absent: level 2 to 0 removes "level", and a fresh block with level 0 writes
    // nothing.
    auto number = [&](const char *name, int was, int now) {
        if (!fresh && was == now)
            return;
        if (now)
            e.setAttribute(name, now);
        else if (!fresh)
            e.removeAttribute(name);
    };
    number("level", before.level, after.level);
    number("depth", before.depth, after.depth);
    if (fresh || before.checked != after.checked) {
        if (after.checked)
            e.setAttribute("checked", true);
        else if (!fresh)
            e.removeAttribute("checked");
    }
    if (fresh || before.language != after.language) {
        if (!after.language.isEmpty())
            e.setAttribute("language", utf8(after.language));
        else if (!fresh)
            e.removeAttribute("language");
    }
}

// Per UTF-16 unit, the run it belongs to.
std::vector<const Marks *> marksPerUnit(const QList<Run> &runs)
{
    // The pointers point into `runs`, so they stay valid only while that list is alive and
    // unchanged; the vector's length is the total text length.
    std::vector<const Marks *> out;
    for (const Run &run : runs)
        out.insert(out.end(), size_t(run.text.size()), &run.marks);
    return out;
}

// Inserts the units [from, to) of the runs' joined text at `index`, one insert per overlapping run
// with that run's marks; `at` is the current run's start. Runs "ab" bold and "cde" plain with from
// 1, to 4: the first gives a=1, b=2 and inserts "b" bold, the second gives a=2, b=4 and inserts
// "cd" plain right after it.
void insertRuns(ycrdt::XmlText &text, uint64_t index, const QList<Run> &runs, qsizetype from, qsizetype to)
{
    qsizetype at = 0;
    for (const Run &run : runs) {
        const qsizetype a = std::max(at, from);
        const qsizetype b = std::min(at + run.text.size(), to);
        if (a < b) {
            text.insert(index, utf8(run.text.mid(a - at, b - a)), attributesOf(run.marks));
            index += uint64_t(b - a);
        }
        at += run.text.size();
    }
}

} // namespace

bool isBlockElement(const ycrdt::Branch *child)
{
    return child && child->ref == ycrdt::TypeRef::XmlElement && child->nodeName == "block";
}

// Returns the first XmlText child; with create, inserts a new text at position 0 when there is
// none.
ycrdt::Branch *textOf(ycrdt::Branch *element, bool create)
{
    for (ycrdt::Branch *child : ycrdt::XmlElement(element).children()) {
        if (child->ref == ycrdt::TypeRef::XmlText)
            return child;
    }
    if (!create)
        return nullptr;
    return ycrdt::XmlElement(element).insertText(0).branch();
}

Block readBlockElement(ycrdt::Branch *element)
{
    const ycrdt::XmlElement e(element);
    Block b;
    const QString type = stringAttribute(e, "type");
    // A missing type reads as a paragraph and a negative depth as 0; level is taken as stored.
    b.type = type.isEmpty() ? BlockType::Paragraph : type;
    b.level = intAttribute(e, "level");
    b.depth = std::max(0, intAttribute(e, "depth"));
    const ycrdt::Any checked = e.getAttribute("checked");
    // Only a boolean attribute counts; any other value reads as unchecked.
    b.checked = checked.isBool() ? checked.toBool() : false;
    b.language = stringAttribute(e, "language");
    if (ycrdt::Branch *text = textOf(element)) {
        for (const ycrdt::DeltaOp &op : ycrdt::XmlText(text).toDelta()) {
            // Only insert ops carry content; other kinds are skipped.
            if (op.kind != ycrdt::DeltaOp::Kind::Insert)
                continue;
            // An embed (from another client) holds one position: shown as an object character.
            const QString piece
                = op.values.empty() ? fromUtf8(op.text) : QString(QChar::ObjectReplacementCharacter);
            b.runs.append({ piece, marksOfAttributes(op.attributes) });
        }
    }
    b.runs = normalizedRuns(b.runs);
    return b;
}

ycrdt::Branch *writeBlockElement(ycrdt::Branch *fragment, uint64_t index, const Block &block)
{
    ycrdt::XmlElement e = ycrdt::XmlFragment(fragment).insertElement(index, "block");
    // The id is the first 12 characters of a UUID in Id128 form, which has no braces or dashes.
    e.setAttribute("id", utf8(QUuid::createUuid().toString(QUuid::Id128).left(12)));
    // Against an empty Block with fresh set, so every non-default attribute is written and nothing
    // is removed.
    setBlockAttributes(e, Block {}, block, true);
    ycrdt::XmlText text = e.insertText(0);
    insertRuns(text, 0, block.runs, 0, block.text().size());
    return e.branch();
}

void updateBlockElement(ycrdt::Branch *element, const Block &before, const Block &after)
{
    ycrdt::XmlElement e(element);
    setBlockAttributes(e, before, after, false);
    const QString was = before.text();
    const QString now = after.text();
    // Attributes were already updated above, so the element only returns early here when text and
    // marks are both unchanged.
    if (was == now && before.runs == after.runs)
        return;
    ycrdt::XmlText text(textOf(element, true));
    // Finds the longest common prefix, then the longest common suffix limited to shorter - prefix
    // so the two never overlap. "hello" to "help": prefix 3, suffix 0, so "lo" is removed at 3 and
    // "p" inserted. "abc" to "abbc": prefix 2, suffix 1, so nothing is removed and "b" is inserted
    // at 2.
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(was.size(), now.size());
    while (prefix < shorter && was.at(prefix) == now.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && was.at(was.size() - 1 - suffix) == now.at(now.size() - 1 - suffix))
        ++suffix;
    if (was.size() - suffix > prefix)
        text.remove(uint64_t(prefix), uint64_t(was.size() - suffix - prefix));
    if (now.size() - suffix > prefix)
        insertRuns(text, uint64_t(prefix), after.runs, prefix, now.size() - suffix);

    // Marks of the text both share, where they changed.
    const auto oldMarks = marksPerUnit(before.runs);
    const auto newMarks = marksPerUnit(after.runs);
    // Maps a kept unit of the new text to its index in the old: prefix units keep their index,
    // suffix units shift by the length difference; in "abc" to "abbc", i=3 maps to 2.
    auto oldAt = [&](qsizetype i) { return i < prefix ? i : i - now.size() + was.size(); };
    qsizetype i = 0;
    // Only kept units (prefix or suffix) are compared, since inserted units already got their
    // marks from insertRuns. Each stretch of kept units that share the same new marks and all
    // differ from their old marks gets a single format call.
    while (i < now.size()) {
        const bool kept = i < prefix || i >= now.size() - suffix;
        if (!kept || *oldMarks[size_t(oldAt(i))] == *newMarks[size_t(i)]) {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < now.size() && (j < prefix || j >= now.size() - suffix)
            && *newMarks[size_t(j)] == *newMarks[size_t(i)]
            && !(*oldMarks[size_t(oldAt(j))] == *newMarks[size_t(j)]))
            ++j;
        // formatOf, not attributesOf, so marks the new run lacks are set to null and cleared.
        text.format(uint64_t(i), uint64_t(j - i), formatOf(*newMarks[size_t(i)]));
        i = j;
    }
}

QString blockId(ycrdt::Branch *element)
{
    // Empty when the element has no string id.
    return stringAttribute(ycrdt::XmlElement(element), "id");
}

// When the child is not found, the result is the number of children, one past the last index.
uint64_t childIndex(ycrdt::Branch *parent, const ycrdt::Branch *child)
{
    uint64_t index = 0;
    for (ycrdt::Branch *c : ycrdt::XmlFragment(parent).children()) {
        if (c == child)
            return index;
        ++index;
    }
    return index;
}

namespace {
// Concatenates the text of every delta op in document order, recursing through elements and
// fragments; other branch types add nothing.
void collectText(ycrdt::Branch *node, QString &out)
{
    if (node->ref == ycrdt::TypeRef::XmlText) {
        for (const ycrdt::DeltaOp &op : ycrdt::XmlText(node).toDelta())
            out += fromUtf8(op.text);
        return;
    }
    if (node->ref == ycrdt::TypeRef::XmlElement || node->ref == ycrdt::TypeRef::XmlFragment) {
        for (ycrdt::Branch *child : ycrdt::XmlFragment(node).children())
            collectText(child, out);
    }
}
} // namespace

// Each non-block child whose trimmed text is not blank becomes one paragraph, written by
// writeInlines as a single unmarked run; blank children are skipped, and paragraphs are joined by
// a blank line.
QString unknownElementsText(ycrdt::Branch *fragment)
{
    QStringList parts;
    for (ycrdt::Branch *child : ycrdt::XmlFragment(fragment).children()) {
        if (isBlockElement(child))
            continue;
        QString text;
        collectText(child, text);
        text = text.trimmed();
        if (!text.isEmpty()) {
            parts.append(writeInlines({ Run { text, {} } }));
        }
    }
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace tw::docs
