// UTF-8 decoding and the glyph-width class that text layout needs.
#pragma once

#include <cstddef>
#include <string>

namespace engine::utf8 {

// Whether a code point is a wide glyph (CJK ideographs, kana, hangul,
// full-width forms): lines may break between two of them.
bool isWide(char32_t cp);

// Byte length of the UTF-8 sequence at text[i] and its code point; a malformed
// or cut-off sequence counts as one byte of U+FFFD.
std::size_t decode(const std::string& text, std::size_t i, char32_t& cp);

} // namespace engine::utf8
