#pragma once
// The names pieces go by wherever a piece is shown by a name rather than
// drawn: its letter while letters last, then its number.

#include <string>
#include <vector>

// Rows 1 .. piece_letters have a letter.
constexpr int piece_letters = 26 + 26 + 10;

// The one-character name of piece row 1..62: A-Z, a-z, then 0-9; 0 beyond.
char piece_letter(int row);

// The letter of the row, or its number where letters have run out.
std::string piece_name(int row);

// What each piece row is called in a grid, a picture or a description: its
// row's name, unless it was given one of its own (a piece's usual name by
// its shape).
class PieceNames {
public:
    std::string operator()(int row) const;
    void set(int row, std::string name);

private:
    std::vector<std::string> names_;  // by row; "" keeps the row's name
};
