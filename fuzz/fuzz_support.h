#pragma once
// What the fuzz targets share: a private scratch folder as the current
// directory, a file writer, and a check that stops the run with a message
// (libFuzzer keeps the input that made it abort).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#define FUZZ_CHECK(condition)                                                            \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__,    \
                         __LINE__);                                                      \
            std::abort();                                                                \
        }                                                                                \
    } while (0)

namespace fuzz {

// A private folder, made once per run and removed at a normal exit, that is
// the current directory while one input runs, since the editor names its
// files relative to it. The fuzzer's own paths (corpus, artifacts) stay
// relative to the folder it was started in.
class InScratchFolder {
public:
    InScratchFolder() {
        static const std::string folder = make_folder();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder);
    }
    ~InScratchFolder() { std::filesystem::current_path(previous_); }
    InScratchFolder(const InScratchFolder&) = delete;
    InScratchFolder& operator=(const InScratchFolder&) = delete;

private:
    static std::string make_folder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tilewright-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("tilewright fuzz: scratch folder");
            std::exit(1);
        }
        static std::string made;
        made = pattern;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
        return pattern;
    }

    std::filesystem::path previous_;
};

inline void write_file(const std::string& name, std::string_view bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FUZZ_CHECK(out.good());
}

}  // namespace fuzz
