#include "SyncManifest.h"

#include "SyncCrypto.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace tw::cloud::sync {

namespace {

using Json = nlohmann::ordered_json;

// Appends `text` as a JSON string: quotes, backslashes and control characters escaped the way
// nlohmann's writer does, everything else as its UTF-8 bytes.
void appendString(QByteArray &out, QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += hex[(c >> 4) & 0xf];
                out += hex[c & 0xf];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Reads a manifest's JSON text event by event straight into a SyncManifest: a manifest lists
// every note of a vault (10,000 notes make 2.5 MB), and building a document tree first, then
// converting it, cost more than the rest of a sync that has nothing to do. Returning false from
// any event ends the parse: the text is not a manifest.
class ManifestReader : public nlohmann::json_sax<Json> {
public:
    SyncManifest manifest;

    bool complete() const { return m_version && m_files && m_level == 0; }

    bool null() override { return scalar(); }
    bool boolean(bool) override { return scalar(); }
    bool number_integer(number_integer_t value) override { return integer(value); }
    bool number_unsigned(number_unsigned_t value) override
    {
        if (value > number_unsigned_t(std::numeric_limits<qint64>::max()))
            return scalar();
        return integer(qint64(value));
    }
    bool number_float(number_float_t value, const string_t &) override
    {
        // The version compares as a number, so 1.0 is version 1; a size must be a whole number.
        if (m_pending == Slot::Version) {
            m_pending = Slot::None;
            m_version = value == SyncManifest::kVersion;
            return m_version;
        }
        return scalar();
    }
    bool string(string_t &value) override
    {
        const Slot slot = m_pending;
        if (m_skipping || slot == Slot::Skip || slot == Slot::TopUpdatedAt) {
            if (slot == Slot::TopUpdatedAt)
                manifest.updatedAt = QString::fromUtf8(value.data(), qsizetype(value.size()));
            return scalar();
        }
        m_pending = Slot::None;
        const QString text = QString::fromUtf8(value.data(), qsizetype(value.size()));
        switch (slot) {
        case Slot::Path:
            m_entry.path = text;
            m_seen |= seenPath;
            return true;
        case Slot::Hash:
            m_entry.contentHash = text;
            m_seen |= seenHash;
            return SyncCrypto::isFileId(text);
        case Slot::EntryUpdatedAt:
            m_entry.updatedAt = text;
            m_seen |= seenUpdated;
            return true;
        default:
            return false; // a string where a number or an object belongs
        }
    }
    bool binary(binary_t &) override { return false; }

    bool start_object(std::size_t) override
    {
        if (passedOver())
            return enterSkipped();
        const Slot slot = m_pending;
        m_pending = Slot::None;
        if (m_level == 0 || (m_level == 1 && slot == Slot::Files) || (m_level == 2 && slot == Slot::Entry)) {
            if (slot == Slot::Files)
                m_files = true;
            if (slot == Slot::Entry) {
                m_entry = ManifestEntry {};
                m_seen = 0;
            }
            ++m_level;
            return true;
        }
        return false;
    }
    bool end_object() override
    {
        if (m_skipping)
            return leaveSkipped();
        if (m_level == 3) {
            if (m_seen != seenAll)
                return false;
            manifest.files.insert(m_entryId, std::move(m_entry));
        }
        --m_level;
        return true;
    }
    bool start_array(std::size_t) override
    {
        if (passedOver())
            return enterSkipped();
        return false;
    }
    bool end_array() override { return leaveSkipped(); }

    bool key(string_t &name) override
    {
        if (m_skipping)
            return true;
        switch (m_level) {
        case 1:
            m_pending = name == "version" ? Slot::Version
                : name == "updatedAt"     ? Slot::TopUpdatedAt
                : name == "files"         ? Slot::Files
                                          : Slot::Skip;
            return true;
        case 2:
            m_entryId = QString::fromLatin1(name.data(), qsizetype(name.size()));
            m_pending = Slot::Entry;
            return SyncCrypto::isFileId(m_entryId);
        case 3:
            m_pending = name == "path"  ? Slot::Path
                : name == "contentHash" ? Slot::Hash
                : name == "updatedAt"   ? Slot::EntryUpdatedAt
                : name == "size"        ? Slot::Size
                                        : Slot::Skip;
            return true;
        default:
            return false;
        }
    }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override
    {
        return false;
    }

private:
    // What the next value is for.
    enum class Slot { None, Version, TopUpdatedAt, Files, Entry, Path, Hash, EntryUpdatedAt, Size, Skip };
    static constexpr int seenPath = 1, seenHash = 2, seenUpdated = 4, seenSize = 8, seenAll = 15;

    bool integer(qint64 value)
    {
        if (m_skipping || m_pending == Slot::Skip || m_pending == Slot::TopUpdatedAt)
            return scalar();
        const Slot slot = m_pending;
        m_pending = Slot::None;
        if (slot == Slot::Version) {
            m_version = value == SyncManifest::kVersion;
            return m_version;
        }
        if (slot == Slot::Size) {
            m_entry.size = value;
            m_seen |= seenSize;
            return true;
        }
        return false;
    }

    // A value nobody reads (a field other writers add, or a top-level time that is not text) is
    // passed over; any other value of the wrong type makes the text no manifest.
    bool scalar()
    {
        if (m_skipping)
            return true;
        const Slot slot = m_pending;
        m_pending = Slot::None;
        return slot == Slot::Skip || slot == Slot::TopUpdatedAt;
    }
    // Whether the value starting now is one nobody reads.
    bool passedOver() const
    {
        return m_skipping || m_pending == Slot::Skip || m_pending == Slot::TopUpdatedAt;
    }
    bool enterSkipped()
    {
        m_pending = Slot::None;
        ++m_skipping;
        return true;
    }
    bool leaveSkipped()
    {
        --m_skipping;
        return m_skipping >= 0;
    }

    int m_level = 0; // 1 inside the manifest, 2 inside its files, 3 inside one entry
    int m_skipping = 0; // depth inside a value being passed over
    Slot m_pending = Slot::None;
    bool m_version = false;
    bool m_files = false;
    QString m_entryId;
    ManifestEntry m_entry;
    int m_seen = 0;
};

} // namespace

QByteArray SyncManifest::toJson() const
{
    // Written by hand: a document tree of 10,000 entries (whose ordered objects look keys up one
    // by one) cost hundreds of milliseconds per write. The text is the same as the tree's.
    QByteArray out;
    out.reserve(64 + files.size() * 240);
    out += "{\"version\":" + QByteArray::number(kVersion) + ",\"updatedAt\":";
    appendString(out, updatedAt);
    out += ",\"files\":{";
    bool first = true;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (!first)
            out += ',';
        first = false;
        appendString(out, it.key());
        out += ":{\"path\":";
        appendString(out, it->path);
        out += ",\"contentHash\":";
        appendString(out, it->contentHash);
        out += ",\"updatedAt\":";
        appendString(out, it->updatedAt);
        out += ",\"size\":" + QByteArray::number(it->size) + '}';
    }
    out += "}}";
    return out;
}

std::optional<SyncManifest> SyncManifest::fromJson(const QByteArray &json)
{
    ManifestReader reader;
    const bool parsed = Json::sax_parse(json.constBegin(), json.constEnd(), &reader);
    if (!parsed || !reader.complete())
        return std::nullopt;
    return std::move(reader.manifest);
}

} // namespace tw::cloud::sync
