/*
 * Gives each test its own randomly named working directory and restores the earlier one
 * afterwards; the file helpers work in binary, so line ends stay byte for byte.
 */
#include "support/temp_dir.h"

#include <fstream>
#include <random>
#include <sstream>

void TempDirTest::SetUp() {
    previous_ = std::filesystem::current_path();
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() /
           ("tilewright-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
}

void TempDirTest::TearDown() {
    // The process leaves the folder before it is removed.
    std::filesystem::current_path(previous_);
    std::error_code ec;
    // Removal needs the owner's rights on the folder, which a test may have taken away; the error
    // code keeps clean-up from throwing.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_, ec);
}

std::string TempDirTest::read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void TempDirTest::write_file(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
}
