/*
 * Derives both names from one base: " a.b.htm " gives "a.htm" and "a.TQ".
 */
#include "files/file_names.h"

#include "files/file_table.h"

std::optional<std::pair<std::string, std::string>> file_names_for(std::string_view text) {
    const std::string_view trimmed = trim_blanks(text);
    // Without a dot, find gives npos and the whole text is kept.
    const std::string base(trimmed.substr(0, trimmed.find('.')));
    if (base.empty() || base.back() == '/') return std::nullopt;
    return std::pair{base + ".htm", base + ".TQ"};
}
