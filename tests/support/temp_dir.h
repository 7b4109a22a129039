#pragma once
// A fresh empty folder made the current directory for one test, since the
// editor names its files relative to the current directory. The folder and
// everything in it go when the test ends.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Whole content of a file in the folder, or "<missing>".
    static std::string read_file(const std::string& name);
    static void write_file(const std::string& name, const std::string& bytes);

    std::filesystem::path dir_;

private:
    std::filesystem::path previous_;
};
