#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>

namespace tw::vault {

// The header of a vault document: "key: value" lines between two "---" lines at the very
// start of a file. Keys keep the order in which they first appear, because a document
// saved again must keep its header in the order the user (or another editor) left it.
// Values are kept exactly as read: nothing is unquoted or parsed here.
class FrontMatter {
public:
    using Entry = std::pair<QString, QString>;

    FrontMatter() = default;
    FrontMatter(std::initializer_list<Entry> entries);

    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    bool contains(const QString &key) const;
    // The value of `key`, or nothing when the key is absent (an empty value is present).
    std::optional<QString> find(const QString &key) const;
    // The value of `key`, or the empty string when it is absent.
    QString value(const QString &key) const;
    // Replaces the value of an existing key in place, or appends the key at the end.
    void set(const QString &key, const QString &value);
    void remove(const QString &key);
    QStringList keys() const;
    const QList<Entry> &entries() const { return m_entries; }

    bool operator==(const FrontMatter &other) const = default;

private:
    QList<Entry> m_entries;
};

// Where the header block of a text lies: the header lines run from `linesBegin` to
// `linesEnd` (the start of the closing "---" line) and the body starts at `bodyBegin`.
struct HeaderBlock {
    qsizetype linesBegin = 0;
    qsizetype linesEnd = 0;
    qsizetype bodyBegin = 0;
};
// The header block at the very start of `text` (after an optional byte-order mark): a line
// "---" and the next line "---". Nothing when the text has no header or it never closes.
std::optional<HeaderBlock> findHeaderBlock(const QString &text);

// Reads the header at the start of `text`: a line "---", any lines, and the next line
// "---" (CRLF line ends and a leading byte-order mark are accepted). Each header line is
// split at its first colon; key and value are trimmed; lines without a colon or with an
// empty key are ignored; a repeated key takes the later value. No header: an empty map.
FrontMatter readFrontMatter(const QString &text);

// The header as written by every writer: "---", one "key: value" line per entry (values
// as they are, no quoting), "---", each line ended by a line feed.
QString frontMatterText(const FrontMatter &header);

// Value encodings shared by the writers.
// A list of plain names: "[a, b]" (items not quoted; "[]" when empty).
QString bracketList(const QStringList &items);
// Compact JSON on one line with strings escaped as JSON does; key order kept.
QString jsonText(const nlohmann::ordered_json &value);
// A JSON array of strings, compact: ["a","b"].
QString jsonStringList(const QStringList &items);
// "true" or "false".
inline QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Parses a JSON array of strings; nothing when `text` is not valid JSON or not an array of
// strings. Readers use it for `dependsOn`, `dependsOnRunIds` and `flowDependsOnTemplateIds`.
std::optional<QStringList> parseJsonStringList(const QString &text);
// Parses any JSON value; nothing when the text is not valid JSON.
std::optional<nlohmann::ordered_json> parseJson(const QString &text);

// UTF-8 conversions between QString and std::string for JSON values.
std::string toUtf8String(const QString &text);
QString fromUtf8String(const std::string &text);

} // namespace tw::vault
