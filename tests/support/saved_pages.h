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

// Each free polyomino of `cells` cells with R&R 8, as the standard sets put
// them in, as piece lists for saved_page: copies[i] copies of the i-th, one
// where copies ends.
std::vector<std::string> polyomino_pieces(int cells, const std::vector<int>& copies = {});

// The five free tetrominoes on 5 x 4 cells, which they never tile.
std::string tetrominoes_4x5_page();

// The 35 hexominoes, one of each, on 15 x 14 cells: a search without end,
// since eleven of them cover two more cells of one checkerboard colour than
// of the other and the board has as many of each.
std::string hexominoes_15x14_page();
