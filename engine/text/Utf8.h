#pragma once
// UTF-8 to code points. Malformed bytes become U+FFFD one byte at a time, so broken text from a
// backend or a file still lays out instead of failing.
#include <string>
#include <string_view>
#include <vector>

namespace eng::utf8 {

std::u32string decode(std::string_view text);
// The same into `out`, whose memory is reused (no allocation once it has grown to the text).
void decode(std::string_view text, std::u32string& out);
std::string encode(char32_t codePoint);

}  // namespace eng::utf8
