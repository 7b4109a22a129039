#pragma once
// A small bitmap font for the letters and counts drawn in pictures: A-Z,
// a-z, 0-9, the multiplication sign and space, each 5 x 7 pixels in a box
// of glyph_advance x glyph_box, drawn at a whole multiple of that size.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace render {

constexpr int glyph_columns = 5, glyph_rows = 7;
constexpr int glyph_advance = 6, glyph_box = 8;

// The characters of a UTF-8 text; one the font lacks draws as a blank.
std::u32string glyph_text(std::string_view utf8);
// Row 0..6 of a character, bit 4 its left column.
std::uint8_t glyph_row(char32_t c, int row);

}  // namespace render
