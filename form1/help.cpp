#include <algorithm>
#include <filesystem>
#include <new>
#include <string_view>

#include "files/file_names.h"
#include "form1/form1.h"

namespace {

constexpr int help_file = 1;
// The panel's widget spends a few hundred bytes on a line whatever its
// length: 5 MB of commas took 2 GB and 14 s. Every field is a line, and so
// is every line end a quoted field holds. Ordinary help text of several
// megabytes stays far below this.
constexpr std::size_t max_help_lines = 500'000;
// A line costs the widget its length again every time the cursor blinks in
// it; help is prose, whose lines are a few dozen characters.
constexpr std::size_t max_help_line_bytes = 10'000;

// The lines the panel will show, counted as the fields come; a help text
// past either cap fails as a read error does.
class PanelLines {
public:
    void add(std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\r' || c == '\n') {
                // CR LF is one line end, split between two fields or not.
                if (!(c == '\n' && after_cr_) && ++lines_ > max_help_lines)
                    throw FileError("Help.txt has too many lines to show");
                length_ = 0;
            } else if (++length_ > max_help_line_bytes) {
                throw FileError("Help.txt has a line too long to show");
            }
            after_cr_ = c == '\r';
        }
    }

private:
    std::size_t lines_ = 0, length_ = 0;
    bool after_cr_ = false;
};

// The names LOAD can open: it adds ".htm" in lower case, so "Q.HTM" would be
// listed, picked and then not found, and ".htm" forms no name at all.
bool loadable(const std::string& name) {
    constexpr std::string_view suffix = ".htm";
    return name.size() > suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
           file_names_for(name);
}

// The page names in the current folder; a folder that cannot be listed, or
// stops being listable halfway, gives what was found so far.
std::vector<std::string> page_names() {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        if (!it->is_regular_file(type_ec)) continue;
        std::string name = it->path().filename().string();
        if (loadable(name)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

void Form1::Command1_Click() {
    Text1.show();
    try {
        Text1.set_text({});
        Files.Apri_In_Lettura(help_file, "Help.txt");
        PanelLines lines;
        while (!Files.Fine_File(help_file)) {
            const std::string& field = Files.Lettore_Campi(help_file);
            lines.add(field);
            lines.add("\r\n");
            Text1.append(field);
            Text1.append("\r\n");
        }
        Files.Chiudi_File(help_file);
    } catch (const Failure&) {
        Text1.set_text("FILE ERROR");
        Files.Chiudi_Tutti_File();
    } catch (const std::bad_alloc&) {
        // The text read so far goes first, which makes room for the rest.
        Text1.set_text("FILE ERROR");
        Files.Chiudi_Tutti_File();
        drawing_note.set_text("Not enough memory to show Help.txt.");
    }
}

void Form1::Command11_Click() { Text1.hide(); }

void Form1::File1_Click() {
    const int picked = File1.selected();
    if (picked >= 0) Text6.set_text(File1.names()[picked]);
}

void Form1::File1_Refresh() { File1.set_names(page_names()); }
