#pragma once

#include <string>
#include <string_view>

namespace ycrdt {

// Text in Yjs is measured in UTF-16 code units, as JavaScript strings are. These conversions follow the
// browser's TextEncoder/TextDecoder: invalid input becomes U+FFFD instead of failing.
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);
void appendUtf16AsUtf8(std::string &out, std::u16string_view utf16);
// Replaces every invalid UTF-8 sequence with U+FFFD.
std::string sanitizeUtf8(std::string_view bytes);

} // namespace ycrdt
