// UTF-8 / UTF-16 conversion for labels and the text field. Text arrives as UTF-8; letters are
// counted in UTF-16 units because that is how touchable spans address them.
#pragma once

#include <cstddef>
#include <string>

namespace fw {

// UTF-8 → UTF-16. Malformed bytes become U+FFFD (one log line per call that met any).
std::u16string utf8ToUtf16(const std::string& text);
// UTF-16 → UTF-8. An unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(const std::u16string& text);
// UTF-8 → code points (malformed bytes become U+FFFD, logged once per call).
std::u32string utf8ToCodePoints(const std::string& text);
// Appends `cp` to `out` as UTF-8.
void appendUtf8(std::string& out, char32_t cp);
// Number of bytes of the last whole UTF-8 character of `text` (0 for an empty text).
size_t lastUtf8CharLength(const std::string& text);

}  // namespace fw
