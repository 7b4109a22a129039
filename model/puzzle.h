#pragma once
// The one puzzle being edited: the grids, the piece table, the size settings,
// the current colour, the painting cursor and the file names. Every grid is
// allocated once at its largest size; the settings only say how much is used.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "model/failure.h"

// The limits are constants of the program: nothing ever changes them.
constexpr std::int16_t Max_Griglia_Pezzo = 100;
constexpr std::int16_t Max_Pezzi = 1000;
constexpr std::int16_t Max_Colonne_Dati = 400;
constexpr std::int16_t Max_Griglia_Shape = 200;
constexpr std::int16_t Max_Copie = 100;

// Most cells a piece row can hold: columns 4..399 are 198 complete (x, y) pairs.
constexpr int max_piece_cells = (Max_Colonne_Dati - 3) / 2;

// Memory that comes from the system already zeroed, and cells made in it
// without a value keep that zero: a grid costs a page only once a cell on it
// is written, so a puzzle loaded for one count touches a few rows of the
// piece table's 800 kB rather than every one.
template <typename T>
struct ZeroedAllocator {
    using value_type = T;
    ZeroedAllocator() = default;
    template <typename U>
    ZeroedAllocator(const ZeroedAllocator<U>&) {}
    T* allocate(std::size_t n) {
        if (void* p = std::calloc(n, sizeof(T))) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) { std::free(p); }
    template <typename U>
    void construct(U* p) {
        ::new (static_cast<void*>(p)) U;
    }
    friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator&) { return true; }
};

// A fixed-size two-dimensional array indexed 0..last on each axis, with every
// access checked: an index outside it throws IndexError, which the running
// command's failure path takes.
template <typename T, int Last0, int Last1>
class Grid {
    // All bits zero is the value 0 (see ZeroedAllocator).
    static_assert(std::is_integral_v<T>);

public:
    static constexpr int size0 = Last0 + 1;
    static constexpr int size1 = Last1 + 1;

    Grid() : cells_(static_cast<std::size_t>(size0) * size1) {}

    T& operator()(long i, long j) { return cells_[index(i, j)]; }
    const T& operator()(long i, long j) const { return cells_[index(i, j)]; }

    static bool in_bounds(long i, long j) {
        return i >= 0 && i < size0 && j >= 0 && j < size1;
    }
    void fill(T value) {
        // Emptying, the common case, as one memset: a sanitizer checks it once
        // rather than cell by cell, which made every reset cost a millisecond.
        if (value == T{})
            std::memset(cells_.data(), 0, cells_.size() * sizeof(T));
        else
            std::fill(cells_.begin(), cells_.end(), value);
    }
    // Row-major storage for whole-array walks on hot paths: element (i, j) is
    // data()[i * size1 + j].
    const T* data() const { return cells_.data(); }
    T* data() { return cells_.data(); }

    bool operator==(const Grid&) const = default;

private:
    static std::size_t index(long i, long j) {
        if (!in_bounds(i, j))
            throw IndexError("index (" + std::to_string(i) + ", " + std::to_string(j) +
                             ") outside the array");
        return static_cast<std::size_t>(i) * size1 + static_cast<std::size_t>(j);
    }
    std::vector<T, ZeroedAllocator<T>> cells_;
};

// Piece grid, (x, y): 0 empty, nonzero (-1) filled.
using PieceGrid = Grid<std::int16_t, Max_Griglia_Pezzo, Max_Griglia_Pezzo>;
// Board grid, (x, y): 0 open, 1..8 the palette colour of a hole.
using BoardGrid = Grid<std::uint8_t, Max_Griglia_Shape, Max_Griglia_Shape>;
// Piece table, (row, column): column 1 R&R, 2 copies, 3 cell count n, then
// x, y pairs in columns 4 + 2k and 5 + 2k.
using PieceTable = Grid<std::int16_t, Max_Pezzi, Max_Colonne_Dati>;

struct Puzzle {
    PieceGrid Griglia_Pezzo;
    BoardGrid Griglia_Shape;
    PieceTable Dati_Pezzi;

    double Max_X_Pezzo = 5;
    double Max_Y_Pezzo = 3;
    double Num_Pezzi = 12;
    double Max_X_Shape = 10;
    double Max_Y_Shape = 6;

    std::uint8_t Colore_Corrente = 1;
    double Cella_X = 0;
    double Cella_Y = 0;
    double Lato_Pezzo = 0;
    double Lato_Shape = 0;

    std::string Nome_File_HTML;
    std::string Nome_File_TQ;

    // Empties every grid and the whole table and restores the default sizes.
    // The settings fields are the window's; Form1::Resetta writes them.
    void clear_to_default();

    bool operator==(const Puzzle&) const = default;
};

// Whether two models hold the same puzzle: the board grid, the piece table
// and the five size settings. The piece grid only shows a row of the table,
// and the rest is the painting cursor and the names.
bool same_puzzle(const Puzzle& a, const Puzzle& b);

// A size setting as REDRAW keeps it: within 1 .. limit, not made whole.
inline double setting_in_range(double value, double limit) {
    if (value < 1) value = 1;
    if (value > limit) value = limit;
    return value;
}

// Every size setting within its range, as REDRAW leaves them.
void keep_settings_in_range(Puzzle& puzzle);
