#pragma once
// Solver pages written out by hand for tests: the writer's fixed head and
// tail around the parameter lines a test gives.

#include <string>
#include <vector>

// The page as the preview builds it; the save stores it with one more CR LF.
std::string page_of(const std::vector<std::string>& parameter_lines);
std::string holes_line(const std::string& list);
std::string piece_line(int p, const std::string& list);
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b);
