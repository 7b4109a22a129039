// The file names formed from any text typed into the file name field: never
// a failure, always the page and colour names of one base, and a base that
// is the typed text trimmed and cut in front of its first ".". The field
// itself is never changed by forming the names.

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
    const auto [html, tq] = file_names_for(text);
    FUZZ_CHECK(ends_with(html, ".htm"));
    FUZZ_CHECK(ends_with(tq, ".TQ"));
    const std::string_view base = std::string_view(html).substr(0, html.size() - 4);
    FUZZ_CHECK(std::string_view(tq).substr(0, tq.size() - 3) == base);
    FUZZ_CHECK(base.find('.') == std::string_view::npos);
    FUZZ_CHECK(base.empty() || base.front() != ' ');

    // The base is the text without its blanks up to the first "."; a text
    // without any "." gives all of it.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        FUZZ_CHECK(base.empty());
    } else {
        const std::string_view rest = text.substr(first);
        FUZZ_CHECK(rest.substr(0, base.size()) == base);
        const std::string_view after = rest.substr(base.size());
        FUZZ_CHECK(after.empty() || after.front() == '.' ||
                   after.find_first_not_of(' ') == std::string_view::npos);
        // Blanks end the base only where they stand in front of the cut: the
        // typed "a .htm" names "a .htm", as typed.
        FUZZ_CHECK(base.empty() || base.back() != ' ' || (!after.empty() && after.front() == '.'));
    }

    static Form1 f;  // only its name field and the two names are used
    f.Text6.set_text(std::string(text));
    f.Nome_File_HTML_TQ();
    FUZZ_CHECK(f.Text6.text() == text);
    FUZZ_CHECK(f.P.Nome_File_HTML == html && f.P.Nome_File_TQ == tq);
    return 0;
}
