/*
 * Creates each kind of awkward input at a given path, using system calls where the standard
 * streams cannot make one, and reports the process's peak memory so that a test can bound what
 * reading them costs.
 */
#include "support/hostile_files.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

const std::vector<Hostile>& all_hostile_files() {
    static const std::vector<Hostile> kinds = {Hostile::fifo, Hostile::endless, Hostile::folder,
                                               Hostile::sparse_giant, Hostile::giant_field};
    return kinds;
}

const char* label_of(Hostile kind) {
    switch (kind) {
        case Hostile::fifo: return "fifo";
        case Hostile::endless: return "dev_zero";
        case Hostile::folder: return "folder";
        case Hostile::sparse_giant: return "sparse_20GB";
        case Hostile::giant_field: break;
    }
    // giant_field breaks out of the switch to here, so the function returns a label on every path.
    return "giant_field";
}

void make_hostile(const std::string& name, Hostile kind) {
    switch (kind) {
        case Hostile::fifo:
            ::mkfifo(name.c_str(), 0644);
            return;
        case Hostile::endless:
            std::filesystem::create_symlink("/dev/zero", name);
            return;
        case Hostile::folder:
            std::filesystem::create_directory(name);
            return;
        case Hostile::sparse_giant: {
            // O_EXCL makes the open fail on an existing name, so no earlier file is resized.
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd >= 0) {
                // Extending the file writes no data: 20 << 30 is 21,474,836,480 bytes, too large
                // for a 32-bit int, hence the off_t operand.
                if (::ftruncate(fd, off_t{20} << 30) != 0) {}
                ::close(fd);
            }
            return;
        }
        case Hostile::giant_field: {
            std::ofstream out(name, std::ios::binary);
            out << std::string(5'000'000, 'x');
            return;
        }
    }
}

long peak_memory_mib() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, so 51,200 becomes 50.
    return usage.ru_maxrss / 1024;
}
