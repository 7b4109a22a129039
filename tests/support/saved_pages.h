#pragma once
// Whole saved pages for the solving tests, written from the board and the
// piece lists as the page holds them.

#include <string>
#include <vector>

// The board of width x height cells, its holes as the page lists them
// (1-based x,y pairs, comma-separated) and one "R&R,copies,count,x,y,..."
// list per piece row; ends as the save command ends a page.
std::string saved_page(int width, int height, const std::string& holes,
                       const std::vector<std::string>& pieces);

// The five free tetrominoes on 5 x 4 cells, which they never tile.
std::string tetrominoes_4x5_page();
