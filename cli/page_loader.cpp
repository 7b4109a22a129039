#include "cli/page_loader.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "solver/from_puzzle.h"
#include "ui/form1.h"

namespace fs = std::filesystem;

namespace {

// LOAD opens the names that the file name field gives, relative to the
// current folder, and cuts the field at its first "." wherever it stands:
// "./my.dir/puzzle.htm" would name "./my". So the page is loaded as a plain
// name from a private folder of its own, made the current folder meanwhile.
constexpr const char* Plain_Name = "page";

std::string read_bytes(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!in) throw PageError("cannot read " + path + ": " + std::strerror(errno));
    std::string bytes;
    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, in.get())) > 0) bytes.append(chunk, n);
    if (std::ferror(in.get())) throw PageError("cannot read " + path + ": " + std::strerror(errno));
    return bytes;
}

void write_bytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) throw PageError("cannot write the page's copy " + file.string());
}

// A fresh folder that goes, with what is in it, when this goes.
class PrivateFolder {
public:
    PrivateFolder() {
        std::string name = (fs::temp_directory_path() / "tilewright-solve-XXXXXX").string();
        if (!mkdtemp(name.data()))
            throw PageError("cannot make a temporary folder in " +
                            fs::temp_directory_path().string() + ": " + std::strerror(errno));
        path_ = name;
    }
    ~PrivateFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The current folder changed for as long as this lives.
class InFolder {
public:
    explicit InFolder(const fs::path& folder) : previous_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~InFolder() {
        std::error_code ignored;
        fs::current_path(previous_, ignored);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    fs::path previous_;
};

}  // namespace

solver::Problem load_page(const std::string& path) {
    const std::string bytes = read_bytes(path);
    PrivateFolder folder;
    write_bytes(folder.path() / (std::string(Plain_Name) + ".htm"), bytes);
    write_bytes(folder.path() / (std::string(Plain_Name) + ".TQ"), {});

    const InFolder in(folder.path());
    auto form = std::make_unique<Form1>();  // its grids are too big for the stack
    form->Form_Load();
    const int beeps = form->ops().beeps;
    form->Text6.set_text(Plain_Name);
    form->Command6_Click();
    // LOAD reports a failure by a beep alone, keeping whatever it had read.
    if (form->ops().beeps != beeps) throw PageError("cannot load a puzzle from " + path);
    return solver::from_puzzle(form->P);
}
