/*
 * Converts text between UTF-8 and UTF-16 and repairs invalid UTF-8. decodeOne reads one code point
 * and yields U+FFFD for any bad sequence, and appendUtf8 encodes one code point. utf8ToUtf16
 * decodes with decodeOne and splits code points above U+FFFF into surrogate pairs, while the
 * UTF-16 to UTF-8 path joins such pairs again and replaces lone surrogates. sanitizeUtf8 first
 * scans the input and copies it only when an invalid sequence turns up.
 */
#include "ycrdt/Unicode.h"

#include <cstdint>

namespace ycrdt {

namespace {

// Decodes one code point at s[i], advancing i; returns U+FFFD for an invalid sequence (consuming one
// byte, or the maximal valid prefix, as the WHATWG decoder does).
char32_t decodeOne(std::string_view s, size_t &i)
{
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int need;
    char32_t cp;
    // These bounds apply to the first continuation byte only. They reject overlong forms after E0
    // and F0, surrogates after ED, and values above U+10FFFF after F4.
    unsigned char lower = 0x80, upper = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        cp = c & 0x0F;
        if (c == 0xE0)
            lower = 0xA0;
        if (c == 0xED)
            upper = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        cp = c & 0x07;
        if (c == 0xF0)
            lower = 0x90;
        if (c == 0xF4)
            upper = 0x8F;
    } else {
        ++i;
        return 0xFFFD;
    }
    ++i;
    for (int k = 0; k < need; ++k) {
        // Returning without advancing leaves i on the offending byte, so the next call decodes
        // that byte afresh.
        if (i >= s.size())
            return 0xFFFD;
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < lower || b > upper)
            return 0xFFFD;
        // Continuation bytes after the first take the full 80..BF range.
        lower = 0x80;
        upper = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
        ++i;
    }
    return cp;
}

// Expects cp at most 0x10FFFF; for example, U+00E9 gives 0xC0|3 = C3 and then 0x80|0x29 = A9.
void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::u16string utf8ToUtf16(std::string_view s)
{
    std::u16string out;
    // Each UTF-8 sequence yields no more UTF-16 units than it has bytes, so the input size bounds
    // the output.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += char16_t(c);
            ++i;
            continue;
        }
        char32_t cp = decodeOne(s, i);
        // For example, U+1F600 minus 0x10000 is 0xF600, giving D800+0x3D = D83D and DC00+0x200 =
        // DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

void appendUtf16AsUtf8(std::string &out, std::u16string_view s)
{
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t u = s[i];
        if (u < 0x80) {
            out += char(u);
        } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00
            && s[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, 0xFFFD); // a lone surrogate cannot be written as UTF-8
        } else {
            appendUtf8(out, u);
        }
    }
}

std::string utf16ToUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    appendUtf16AsUtf8(out, s);
    return out;
}

std::string sanitizeUtf8(std::string_view s)
{
    size_t i = 0;
    // Fast path: most strings are valid.
    while (i < s.size()) {
        size_t before = i;
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = decodeOne(s, i);
        // A U+FFFD counts as valid only when it came from its own three-byte encoding. Any other
        // U+FFFD means an invalid sequence, so i is rewound to where that sequence starts.
        if (cp == 0xFFFD && !(i - before == 3 && s.substr(before, 3) == "\xEF\xBF\xBD")) {
            i = before;
            break;
        }
    }
    if (i >= s.size())
        return std::string(s);
    // Keeps the valid prefix unchanged and re-decodes the rest, writing one U+FFFD for each
    // invalid sequence.
    std::string out(s.substr(0, i));
    while (i < s.size())
        appendUtf8(out, decodeOne(s, i));
    return out;
}

} // namespace ycrdt
