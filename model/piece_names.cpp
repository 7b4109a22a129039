/*
 * Gives a piece row its display text: a stored name first, then a letter, then the number.
 */
#include "model/piece_names.h"

char piece_letter(int row) {
    if (row >= 1 && row <= 26) return static_cast<char>('A' + row - 1);
    if (row >= 27 && row <= 52) return static_cast<char>('a' + row - 27);
    // Row 53 gives '0' and row 62 gives '9'; row 63 gets 0 here, so piece_name returns "63".
    if (row >= 53 && row <= piece_letters) return static_cast<char>('0' + row - 53);
    return 0;
}

std::string piece_name(int row) {
    const char letter = piece_letter(row);
    return letter != 0 ? std::string(1, letter) : std::to_string(row);
}

std::string PieceNames::operator()(int row) const {
    if (row >= 0 && static_cast<std::size_t>(row) < names_.size() && !names_[row].empty()) return names_[row];
    return piece_name(row);
}

void PieceNames::set(int row, std::string name) {
    if (row < 0) return;
    // Rows skipped by this growth hold empty names and keep their default.
    if (static_cast<std::size_t>(row) >= names_.size()) names_.resize(row + 1);
    names_[row] = std::move(name);
}
