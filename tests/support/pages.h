#pragma once
// Solver pages written out by hand for tests: the writer's fixed head and
// tail around the parameter lines a test gives.

#include <string>
#include <vector>

// The page as the preview builds it; the save stores it with one more CR LF.
std::string pagina(const std::vector<std::string>& parameter_lines);
std::string riga_buchi(const std::string& list);
std::string riga_pezzo(int p, const std::string& list);
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b);
