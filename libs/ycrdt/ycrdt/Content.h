#pragma once

#include "ycrdt/Any.h"
#include "ycrdt/Decoder.h"
#include "ycrdt/Encoder.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace ycrdt {

class Branch;

// Content reference numbers as they appear in the low five bits of a struct's info byte.
enum class ContentRef : uint8_t {
    GC = 0,
    Deleted = 1,
    Json = 2,
    Binary = 3,
    String = 4,
    Embed = 5,
    Format = 6,
    Type = 7,
    Any = 8,
    Doc = 9,
    Skip = 10,
};

// Type reference numbers written for ContentType.
enum class TypeRef : uint8_t {
    Array = 0,
    Map = 1,
    Text = 2,
    XmlElement = 3,
    XmlFragment = 4,
    XmlHook = 5,
    XmlText = 6,
    Undefined = 15, // a root type only known by name so far
};

struct ContentDeleted {
    uint64_t len;
};
struct ContentString {
    std::u16string str;
};
// ContentJSON and ContentAny: a list of values.
struct ContentValues {
    std::vector<Any> values;
};
struct ContentBinary {
    Bytes data;
};
struct ContentEmbed {
    Any value;
};
struct ContentFormat {
    std::string key;
    Any value;
};
// A nested shared type. Before integration (in a decoded update) only the type reference and node name are
// known; the branch is created when the item joins the document.
struct ContentType {
    TypeRef ref;
    std::string nodeName;
    Branch *branch = nullptr;
};
struct ContentDoc {
    std::string guid;
    Any opts;
};

// The content of an item. The reference number tells JSON (2) from Any (8) for value lists.
class Content {
public:
    using Data = std::variant<ContentDeleted, ContentString, ContentValues, ContentBinary, ContentEmbed,
        ContentFormat, ContentType, ContentDoc>;

    Content()
        : m_ref(ContentRef::Deleted)
        , m_data(ContentDeleted { 0 })
    {
    }
    Content(ContentRef ref, Data data)
        : m_ref(ref)
        , m_data(std::move(data))
    {
    }
    static Content deleted(uint64_t len) { return Content(ContentRef::Deleted, ContentDeleted { len }); }
    static Content string(std::u16string s)
    {
        return Content(ContentRef::String, ContentString { std::move(s) });
    }
    static Content any(std::vector<Any> values)
    {
        return Content(ContentRef::Any, ContentValues { std::move(values) });
    }

    ContentRef ref() const { return m_ref; }
    uint64_t length() const;
    bool countable() const { return m_ref != ContentRef::Deleted && m_ref != ContentRef::Format; }

    template <typename T> T &as() { return std::get<T>(m_data); }
    template <typename T> const T &as() const { return std::get<T>(m_data); }

    // Splits off everything from offset on and returns it; this keeps the first part. Strings split inside
    // a surrogate pair get U+FFFD on both sides, as Yjs does.
    Content splice(uint64_t offset);
    // Appends right's content if both can merge; returns whether it did.
    bool mergeWith(Content &right);
    // The visible values (one per unit of length) as a user sees them; strings are split per UTF-16 unit.
    std::vector<Any> values() const;

    void write(Encoder &enc, uint64_t offset) const;
    static Content read(Decoder &dec, ContentRef ref);

private:
    ContentRef m_ref;
    Data m_data;
};

} // namespace ycrdt
