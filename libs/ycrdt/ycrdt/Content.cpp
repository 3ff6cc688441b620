/*
 * Operates on a tagged union of item contents: m_ref picks the kind, and as<T>() gives access to
 * its payload. Length counts the units an item spans in clock space: UTF-16 code units for
 * strings, values for Json/Any, the stored count for Deleted, and 1 for every other kind. splice
 * and mergeWith split and join contents along those units. write and read encode and decode a
 * content in the update format, and write can skip a leading offset so that only an item's tail is
 * sent.
 */
#include "ycrdt/Content.h"

#include "ycrdt/Branch.h"
#include "ycrdt/Error.h"
#include "ycrdt/Unicode.h"

namespace ycrdt {

uint64_t Content::length() const
{
    switch (m_ref) {
    case ContentRef::Deleted:
        return as<ContentDeleted>().len;
    case ContentRef::String:
        return as<ContentString>().str.size();
    case ContentRef::Json:
    case ContentRef::Any:
        return as<ContentValues>().values.size();
    default:
        return 1;
    }
}

// Keeps units [0, offset) in this content and returns the rest. Only Deleted, String and Json/Any
// can be split; every other kind throws UsageError.
Content Content::splice(uint64_t offset)
{
    switch (m_ref) {
    case ContentRef::Deleted: {
        auto &d = as<ContentDeleted>();
        Content right = Content::deleted(d.len - offset);
        d.len = offset;
        return right;
    }
    case ContentRef::String: {
        auto &s = as<ContentString>().str;
        Content right = Content::string(s.substr(size_t(offset)));
        s.resize(size_t(offset));
        char16_t last = s.empty() ? 0 : s.back();
        if (last >= 0xD800 && last <= 0xDBFF) {
            // Never leave half a surrogate pair on either side.
            s.back() = 0xFFFD;
            right.as<ContentString>().str[0] = 0xFFFD;
        }
        return right;
    }
    case ContentRef::Json:
    case ContentRef::Any: {
        auto &v = as<ContentValues>().values;
        std::vector<Any> rest(v.begin() + std::ptrdiff_t(offset), v.end());
        v.resize(size_t(offset));
        return Content(m_ref, ContentValues { std::move(rest) });
    }
    default:
        throw UsageError("content cannot be split");
    }
}

// Appends right's payload to this one and leaves right untouched. Different kinds, or kinds other
// than Deleted, String and Json/Any, return false.
bool Content::mergeWith(Content &right)
{
    if (m_ref != right.m_ref)
        return false;
    switch (m_ref) {
    case ContentRef::Deleted:
        as<ContentDeleted>().len += right.as<ContentDeleted>().len;
        return true;
    case ContentRef::String:
        as<ContentString>().str += right.as<ContentString>().str;
        return true;
    case ContentRef::Json:
    case ContentRef::Any: {
        auto &v = as<ContentValues>().values;
        auto &r = right.as<ContentValues>().values;
        v.insert(v.end(), r.begin(), r.end());
        return true;
    }
    default:
        return false;
    }
}

std::vector<Any> Content::values() const
{
    switch (m_ref) {
    case ContentRef::String: {
        std::vector<Any> out;
        // Each UTF-16 code unit becomes its own value, matching the per-unit length.
        for (char16_t c : as<ContentString>().str)
            out.emplace_back(utf16ToUtf8(std::u16string_view(&c, 1)));
        return out;
    }
    case ContentRef::Json:
    case ContentRef::Any:
        return as<ContentValues>().values;
    case ContentRef::Binary:
        return { Any(as<ContentBinary>().data) };
    case ContentRef::Embed:
        return { as<ContentEmbed>().value };
    case ContentRef::Doc:
        return { Any::object({ { "guid", Any(as<ContentDoc>().guid) } }) };
    default:
        // Deleted, Format and Type contents have no values.
        return {};
    }
}

// The offset skips leading units: String "hello" with offset 2 writes "llo", and Json/Any write a
// count of size minus offset. Kinds of length 1 ignore the offset. Each case must mirror the
// matching case in read.
void Content::write(Encoder &enc, uint64_t offset) const
{
    switch (m_ref) {
    case ContentRef::Deleted:
        enc.writeVarUint(as<ContentDeleted>().len - offset);
        break;
    case ContentRef::String:
        enc.writeVarString(std::u16string_view(as<ContentString>().str).substr(size_t(offset)));
        break;
    case ContentRef::Json: {
        const auto &v = as<ContentValues>().values;
        enc.writeVarUint(v.size() - offset);
        for (size_t i = size_t(offset); i < v.size(); ++i)
            enc.writeVarString(std::string_view(v[i].toJson()));
        break;
    }
    case ContentRef::Any: {
        const auto &v = as<ContentValues>().values;
        enc.writeVarUint(v.size() - offset);
        for (size_t i = size_t(offset); i < v.size(); ++i)
            enc.writeAny(v[i]);
        break;
    }
    case ContentRef::Binary:
        enc.writeVarUint8Array(as<ContentBinary>().data);
        break;
    case ContentRef::Embed:
        enc.writeVarString(std::string_view(as<ContentEmbed>().value.toJson()));
        break;
    case ContentRef::Format: {
        const auto &f = as<ContentFormat>();
        enc.writeVarString(std::string_view(f.key));
        enc.writeVarString(std::string_view(f.value.toJson()));
        break;
    }
    case ContentRef::Type: {
        const auto &t = as<ContentType>();
        enc.writeVarUint(uint64_t(t.ref));
        // Only XML elements and hooks carry a node name, and read expects it under the same
        // condition.
        if (t.ref == TypeRef::XmlElement || t.ref == TypeRef::XmlHook)
            enc.writeVarString(std::string_view(t.nodeName));
        break;
    }
    case ContentRef::Doc: {
        const auto &d = as<ContentDoc>();
        enc.writeVarString(std::string_view(d.guid));
        enc.writeAny(d.opts);
        break;
    }
    default:
        break;
    }
}

namespace {

Any readJsonString(Decoder &dec)
{
    std::string s = dec.readVarString();
    // The literal "undefined" is not JSON, so it maps to an empty Any.
    if (s == "undefined")
        return Any();
    return Any::fromJson(s);
}

} // namespace

// Rejects zero-length Deleted, empty String and empty Json/Any content, any type reference above
// XmlText and any unknown kind, throwing DecodeError in each case.
Content Content::read(Decoder &dec, ContentRef ref)
{
    switch (ref) {
    case ContentRef::Deleted: {
        uint64_t len = dec.readVarUint();
        if (len == 0)
            throw DecodeError("empty deleted content");
        return Content::deleted(len);
    }
    case ContentRef::String: {
        auto s = dec.readVarString16();
        if (s.empty())
            throw DecodeError("empty string content");
        return Content::string(std::move(s));
    }
    case ContentRef::Json:
    case ContentRef::Any: {
        uint64_t len = dec.readVarUint();
        if (len == 0)
            throw DecodeError("empty value content");
        // Every value takes at least one byte, so a count above the remaining bytes cannot be
        // valid. Rejecting it before reserve keeps a bad count from causing a huge allocation.
        if (len > dec.remaining())
            throw DecodeError("declared length exceeds the data");
        std::vector<Any> values;
        values.reserve(size_t(len));
        for (uint64_t i = 0; i < len; ++i)
            values.push_back(ref == ContentRef::Json ? readJsonString(dec) : dec.readAny());
        return Content(ref, ContentValues { std::move(values) });
    }
    case ContentRef::Binary:
        return Content(ref, ContentBinary { dec.readVarUint8Array() });
    case ContentRef::Embed:
        return Content(ref, ContentEmbed { readJsonString(dec) });
    case ContentRef::Format: {
        std::string key = dec.readVarString();
        Any value = readJsonString(dec);
        return Content(ref, ContentFormat { std::move(key), std::move(value) });
    }
    case ContentRef::Type: {
        uint64_t t = dec.readVarUint();
        if (t > uint64_t(TypeRef::XmlText))
            throw DecodeError("unknown type reference");
        // The branch pointer starts out null; read itself never creates a branch.
        ContentType ct { TypeRef(t), {}, nullptr };
        if (ct.ref == TypeRef::XmlElement || ct.ref == TypeRef::XmlHook)
            ct.nodeName = dec.readVarString();
        return Content(ref, std::move(ct));
    }
    case ContentRef::Doc: {
        std::string guid = dec.readVarString();
        Any opts = dec.readAny();
        return Content(ref, ContentDoc { std::move(guid), std::move(opts) });
    }
    default:
        throw DecodeError("unknown content type");
    }
}

} // namespace ycrdt
