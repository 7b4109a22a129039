#pragma once
// One row of the piece table read as a piece: its R&R value, its copies, its
// cell count and its cells, column 1, 2, 3, then x, y in 4 + 2k and 5 + 2k.
// Every access goes through the table's bounds check.

#include <algorithm>
#include <cstdint>

#include "model/puzzle.h"

template <typename Table>
class PieceRowOf {
public:
    static constexpr long rr_column = 1, copies_column = 2, count_column = 3;
    static constexpr long x_column(int k) { return 4 + 2L * k; }
    static constexpr long y_column(int k) { return 5 + 2L * k; }

    PieceRowOf(Table& table, long row) : table_(&table), row_(row) {}

    auto& rr() const { return (*table_)(row_, rr_column); }
    auto& copies() const { return (*table_)(row_, copies_column); }
    auto& count() const { return (*table_)(row_, count_column); }
    auto& x(int k) const { return (*table_)(row_, x_column(k)); }
    auto& y(int k) const { return (*table_)(row_, y_column(k)); }

    // The cells the row really holds: its count, kept within 0 and the
    // complete pairs a row has room for. A loaded row may claim more, or a
    // negative number.
    int stored_cells() const { return std::clamp<int>(count(), 0, max_piece_cells); }

    long row() const { return row_; }

private:
    Table* table_;
    long row_;
};

using PieceRow = PieceRowOf<PieceTable>;
using ConstPieceRow = PieceRowOf<const PieceTable>;

inline PieceRow piece_row(PieceTable& table, long row) { return {table, row}; }
inline ConstPieceRow piece_row(const PieceTable& table, long row) { return {table, row}; }
