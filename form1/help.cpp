#include <algorithm>
#include <filesystem>

#include "files/file_names.h"
#include "form1/form1.h"

namespace {

constexpr int Help_File = 1;
// Every field is a line of the panel, and the panel's widget spends a few
// hundred bytes on a line whatever its length: 5 MB of commas took 2 GB
// and 14 s. Ordinary help text of several megabytes stays far below this.
constexpr int Max_Help_Lines = 500'000;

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
        Files.Apri_In_Lettura(Help_File, "Help.txt");
        for (int lines = 0; !Files.Fine_File(Help_File); ++lines) {
            if (lines == Max_Help_Lines) throw FileError("Help.txt has too many lines to show");
            Text1.append(Files.Lettore_Campi(Help_File));
            Text1.append("\r\n");
        }
        Files.Chiudi_File(Help_File);
    } catch (const Failure&) {
        Text1.set_text("FILE ERROR");
        Files.Chiudi_Tutti_File();
    }
}

void Form1::Command11_Click() { Text1.hide(); }

void Form1::File1_Click() {
    const int picked = File1.selected();
    if (picked >= 0) Text6.set_text(File1.names()[picked]);
}

void Form1::File1_Refresh() { File1.set_names(page_names()); }
