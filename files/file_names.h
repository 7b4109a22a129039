#pragma once
// Forming the page and colour file names from the text of the file name
// field. Text is bytes, UTF-8 where it is not ASCII; the blanks trimmed and
// the "." searched for are ASCII bytes, which never occur inside a UTF-8
// sequence, so any typed name passes through unchanged.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The page name and the colour file name for the field text: the text with
// its blanks trimmed, cut in front of its first "." (a "." in a folder name
// counts too), then ".htm" and ".TQ". None when that base names no file
// (nothing at all, or a folder: "", "./x", "../x", ".htm", "sub/.htm"),
// which would save the hidden files ".htm" and ".TQ".
std::optional<std::pair<std::string, std::string>> file_names_for(std::string_view text);
