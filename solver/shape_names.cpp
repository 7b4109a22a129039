/*
 * Matches pieces against a fixed table of drawn shapes and gives each row of a problem the letter
 * of its shape. shape_names() asks shape_name() about each present piece and records what its row
 * would show, so that the first clash between two rows drops all the names at once.
 */
#include "solver/shape_names.h"

#include <algorithm>
#include <map>

#include "model/cells.h"

namespace solver {
namespace {

struct NamedShape {
    const char* name;
    std::vector<Cell> cells;
};

// Each shape drawn one way round, x across, y down.
const std::vector<NamedShape>& named_shapes() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<NamedShape> shapes = {
        {"F", {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {1, 2}}},
        {"I", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        {"L", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}}},
        {"N", {{1, 0}, {1, 1}, {0, 2}, {1, 2}, {0, 3}}},
        {"P", {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}},
        {"T", {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {1, 2}}},
        {"U", {{0, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
        {"V", {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}},
        {"W", {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}}},
        {"X", {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}}},
        {"Y", {{1, 0}, {0, 1}, {1, 1}, {1, 2}, {1, 3}}},
        {"Z", {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}}},
        {"I", {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
        {"O", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {"T", {{0, 0}, {1, 0}, {2, 0}, {1, 1}}},
        {"S", {{1, 0}, {2, 0}, {0, 1}, {1, 1}}},
        {"L", {{0, 0}, {0, 1}, {0, 2}, {1, 2}}},
    };
    return shapes;
}

}  // namespace

std::string shape_name(const std::vector<Cell>& cells) {
    const Cells shape = normalised(cells);
    for (const NamedShape& named : named_shapes())
        if (same_free_shape(shape, named.cells)) return named.name;
    return "";
}

ShapeNames shape_names(const Problem& problem) {
    ShapeNames result;
    std::map<std::string, int> shown;  // each name shown, and the row that shows it
    for (const Piece& piece : problem.pieces) {
        if (!piece.present()) continue;
        const std::string name = shape_name(piece.cells);
        // A row without a shape name still claims its letter here, so that a shape name equal to
        // it is caught too.
        const std::string text = name.empty() ? piece_name(piece.id) : name;
        // With a T of five cells in one row and a T of four in another, the second emplace finds T
        // taken and the clash is reported.
        if (const auto [at, fresh] = shown.emplace(text, piece.id); !fresh) {
            if (at->second == piece.id) continue;
            const int first = std::min(at->second, piece.id), second = std::max(at->second, piece.id);
            result.clash = "names by shape not used: rows " + piece_name(first) + " and " + piece_name(second) +
                           " would both show as " + text;
            // Names set for earlier rows go too, or the rows would show a mix of both kinds.
            result.names = {};
            return result;
        }
        if (!name.empty()) result.names.set(piece.id, name);
    }
    return result;
}

}  // namespace solver
