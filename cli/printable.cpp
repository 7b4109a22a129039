/*
 * Makes text fit to show on a terminal, working from the front: a valid printable character is
 * copied whole, anything else gives up one byte as an escape, and the scan starts again at the
 * next byte.
 */
#include "cli/printable.h"

#include <cstdio>

namespace {

// Length of the valid UTF-8 sequence of a printable character at the start
// of text; 0 when there is none.
std::size_t printable_sequence(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead >= 0x20 && lead < 0x7f) return 1;
    std::size_t length;
    char32_t code;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3f);
    }
    // Indexed by length, the least code that needs that many bytes. E0 80 AF decodes to 0x2F,
    // below 0x800, and is refused as an overlong form; surrogates are refused too.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return 0;
    return code < 0xa0 ? 0 : length;  // U+0080..U+009F are the C1 controls
}

}  // namespace

std::string printable(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = printable_sequence(text);
        if (length > 0) {
            shown.append(text.substr(0, length));
            text.remove_prefix(length);
            continue;
        }
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(text[0]));
        shown += escaped;
        // Only the lead byte goes, so the bytes after it are judged afresh: E2 followed by "A"
        // shows as \xe2A.
        text.remove_prefix(1);
    }
    return shown;
}
