/*
 * Keeps a document header as an ordered list of key-value pairs, and finds, reads and writes the
 * "---" block that holds it. findHeaderBlock scans the text line by line with lineAt.
 * readFrontMatter splits the block's lines into a FrontMatter through set, and frontMatterText
 * writes one back in entry order. The remaining functions encode values for the writers: bracket
 * lists, and JSON through nlohmann::ordered_json with UTF-8 conversions.
 */
#include "vault/FrontMatter.h"

#include <algorithm>

namespace tw::vault {

FrontMatter::FrontMatter(std::initializer_list<Entry> entries)
{
    // Goes through set, so a key given twice keeps its first position and its last value.
    for (const auto &[key, value] : entries)
        set(key, value);
}

bool FrontMatter::contains(const QString &key) const
{
    return find(key).has_value();
}

std::optional<QString> FrontMatter::find(const QString &key) const
{
    // A linear scan; set never stores a key twice, so the first match is the only one.
    for (const auto &entry : m_entries) {
        if (entry.first == key)
            return entry.second;
    }
    return std::nullopt;
}

QString FrontMatter::value(const QString &key) const
{
    return find(key).value_or(QString());
}

void FrontMatter::set(const QString &key, const QString &value)
{
    for (auto &entry : m_entries) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    m_entries.append({ key, value });
}

void FrontMatter::remove(const QString &key)
{
    m_entries.removeIf([&](const Entry &entry) { return entry.first == key; });
}

QStringList FrontMatter::keys() const
{
    QStringList result;
    result.reserve(m_entries.size());
    for (const auto &entry : m_entries)
        result.append(entry.first);
    return result;
}

namespace {

// The end of the line that starts at `from` (the index of its "\n", or the text's size)
// and whether that line, without a trailing "\r" and trailing blanks, is exactly "---".
struct Line {
    qsizetype end;
    bool isFence;
};

Line lineAt(const QString &text, qsizetype from)
{
    qsizetype end = text.indexOf(QLatin1Char('\n'), from);
    if (end < 0)
        end = text.size();
    qsizetype last = end;
    // Trailing "\r", spaces and tabs are ignored but leading ones are not, so " ---" and "----"
    // are not fences.
    while (last > from
        && (text[last - 1] == QLatin1Char('\r') || text[last - 1] == QLatin1Char(' ')
            || text[last - 1] == QLatin1Char('\t')))
        --last;
    const bool fence = last - from == 3 && QStringView(text).sliced(from, 3) == QLatin1String("---");
    return { end, fence };
}

} // namespace

std::optional<HeaderBlock> findHeaderBlock(const QString &text)
{
    const qsizetype start = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
    const Line opening = lineAt(text, start);
    // The opening fence must be a whole line of its own, followed by more text.
    if (!opening.isFence || opening.end >= text.size())
        return std::nullopt;
    const qsizetype linesBegin = opening.end + 1;
    qsizetype pos = linesBegin;
    // pos can equal the size when the text ends in "\n". That last, empty line is no fence and
    // ends the scan.
    while (pos <= text.size()) {
        const Line line = lineAt(text, pos);
        if (line.isFence)
            return HeaderBlock { linesBegin, pos, std::min(line.end + 1, text.size()) };
        if (line.end >= text.size())
            break;
        pos = line.end + 1;
    }
    return std::nullopt;
}

FrontMatter readFrontMatter(const QString &text)
{
    FrontMatter header;
    const auto block = findHeaderBlock(text);
    if (!block)
        return header;
    const QStringView lines
        = QStringView(text).sliced(block->linesBegin, block->linesEnd - block->linesBegin);
    for (QStringView line : lines.tokenize(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString key = line.first(colon).trimmed().toString();
        if (key.isEmpty())
            continue;
        header.set(key, line.sliced(colon + 1).trimmed().toString());
    }
    return header;
}

QString frontMatterText(const FrontMatter &header)
{
    // Example: {title: "A"} gives "---\ntitle: A\n---\n". An empty header gives "---\n---\n",
    // which findHeaderBlock reads back as an empty block.
    QString text = QStringLiteral("---\n");
    for (const auto &[key, value] : header.entries()) {
        text += key;
        text += QLatin1String(": ");
        text += value;
        text += QLatin1Char('\n');
    }
    text += QLatin1String("---\n");
    return text;
}

QString bracketList(const QStringList &items)
{
    return QLatin1Char('[') + items.join(QLatin1String(", ")) + QLatin1Char(']');
}

std::string toUtf8String(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // The length is passed so that a NUL inside the text does not end the string.
    return std::string(bytes.constData(), size_t(bytes.size()));
}

QString fromUtf8String(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString jsonText(const nlohmann::ordered_json &value)
{
    // Non-ASCII stays as UTF-8 (as JSON.stringify writes it); bytes that are not UTF-8
    // become U+FFFD instead of throwing.
    return fromUtf8String(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

QString jsonStringList(const QStringList &items)
{
    auto array = nlohmann::ordered_json::array();
    for (const QString &item : items)
        array.push_back(toUtf8String(item));
    return jsonText(array);
}

std::optional<nlohmann::ordered_json> parseJson(const QString &text)
{
    // nullptr means no callback and false means no exceptions: invalid JSON comes back as a
    // discarded value instead of throwing.
    auto value = nlohmann::ordered_json::parse(toUtf8String(text), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

std::optional<QStringList> parseJsonStringList(const QString &text)
{
    const auto value = parseJson(text);
    if (!value || !value->is_array())
        return std::nullopt;
    QStringList items;
    items.reserve(qsizetype(value->size()));
    for (const auto &item : *value) {
        // One non-string item rejects the whole list; an empty array gives an empty list.
        if (!item.is_string())
            return std::nullopt;
        items.append(fromUtf8String(item.get<std::string>()));
    }
    return items;
}

} // namespace tw::vault
