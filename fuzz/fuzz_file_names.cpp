// The file names formed from any text typed into the file name field: never
// a failure; the page and colour names of one base, a base that is the typed
// text trimmed and cut in front of its first ".", or no names when that base
// names no file. The field itself is never changed by forming the names.

#include <cstdint>
#include <string_view>

#include "files/file_names.h"
#include "fuzz_support.h"
#include "form1/form1.h"

namespace {

bool ends_with(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto names = file_names_for(text);
    static Form1 f;  // only its name field and the two names are used
    f.Text6.set_text(std::string(text));
    f.Nome_File_HTML_TQ();
    FUZZ_CHECK(f.Text6.text() == text);
    if (!names) {
        // No name: the field's base is empty or a folder; the names are left
        // empty.
        const std::string_view trimmed = trim_blanks(text);
        const std::string_view base = trimmed.substr(0, trimmed.find('.'));
        FUZZ_CHECK(base.empty() || base.back() == '/');
        FUZZ_CHECK(f.P.Nome_File_HTML.empty() && f.P.Nome_File_TQ.empty());
        return 0;
    }
    const auto& [html, tq] = *names;
    FUZZ_CHECK(ends_with(html, ".htm"));
    FUZZ_CHECK(ends_with(tq, ".TQ"));
    const std::string_view base = std::string_view(html).substr(0, html.size() - 4);
    FUZZ_CHECK(std::string_view(tq).substr(0, tq.size() - 3) == base);
    FUZZ_CHECK(base.find('.') == std::string_view::npos);
    FUZZ_CHECK(!base.empty() && base.front() != ' ' && base.back() != '/');

    // The base is the text without its blanks up to the first "."; a text
    // without any "." gives all of it.
    const std::string_view rest = text.substr(text.find_first_not_of(' '));
    FUZZ_CHECK(rest.substr(0, base.size()) == base);
    const std::string_view after = rest.substr(base.size());
    FUZZ_CHECK(after.empty() || after.front() == '.' ||
               after.find_first_not_of(' ') == std::string_view::npos);
    // Blanks end the base only where they stand in front of the cut: the
    // typed "a .htm" names "a .htm", as typed.
    FUZZ_CHECK(base.back() != ' ' || (!after.empty() && after.front() == '.'));

    // The error text a failed save leaves in the field is no name either.
    if (text == error_file_text)
        FUZZ_CHECK(f.P.Nome_File_HTML.empty() && f.P.Nome_File_TQ.empty());
    else
        FUZZ_CHECK(f.P.Nome_File_HTML == html && f.P.Nome_File_TQ == tq);
    return 0;
}
