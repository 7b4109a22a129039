// Pictures written as SVG and PNG and read back: one named outline per
// placed piece covering exactly its cells, a colour per piece row, hatched
// holes, the puzzle card, and files that are whole or untouched.

#include <QImage>
#include <QSvgRenderer>
#include <map>
#include <new>
#include <sstream>

#include "files/file_system.h"
#include "model/colours.h"
#include "model/piece_names.h"
#include "picture_support.h"
#include "render/card.h"
#include "render/outline.h"
#include "render/picture_file.h"
#include "render/raster.h"
#include "support/colour_blend.h"
#include "support/temp_dir.h"

namespace {

using Cells = std::set<std::pair<int, int>>;

// A set drops the order of the cells, so a placement can be compared directly with what
// `covered_cells` reads from a path.
Cells cells_of(const solver::Placement& p) {
    Cells cells;
    for (const Cell& c : p.cells) cells.insert({c.x, c.y});
    return cells;
}

// Eight characters hold the #, six digits and the closing zero. Red 192, green 192, blue 255 gives
// #c0c0ff, the form in which the SVG fills are compared.
std::string hex(Rgb c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

class EightByEight : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        solver::SolveOptions options;
        // The tests index tilings 0 to 2, so the check below stops the set-up unless there are
        // exactly three.
        options.max_solutions = 3;
        tilings = solver::solve(problem, options).solutions;
        ASSERT_EQ(tilings.size(), 3u);
        // Index 27 is cell (3, 3). Recolouring it splits the 2 x 2 hole into two regions, one cell
        // and three, which the hole tests count on.
        holes.colour[3 * 8 + 3] = 2;  // one red hole cell among the lavender
    }
    // The callback reads the tilings and holes through `this` but keeps its own copy of
    // `colouring`, so it can still be called after this method returns, as long as the fixture
    // lives.
    render::Scene sheet(render::Colouring colouring = {}) const {
        return render::sheet_scene(tilings.size(), holes, [this, colouring](std::size_t i) {
            return render::tiling_panel(tilings[i], holes, colouring);
        });
    }

    // Must stay above `holes`, which is built from this board: members are initialised in the
    // order they are declared.
    solver::Problem problem = pentominoes_8x8();
    render::Holes holes = render::holes_of(problem.board, nullptr);
    std::vector<solver::Solution> tilings;
};

TEST_F(EightByEight, EachPlacedPieceIsOneNamedOutlineOfExactlyItsCellsInItsRowsColour) {
    ASSERT_EQ(render::write_svg("sheet.svg", sheet()), "");
    const SvgFile svg = read_svg("sheet.svg");
    ASSERT_TRUE(svg.well_formed) << svg.error;
    ASSERT_EQ(svg.groups.size(), 3u);
    std::map<std::string, std::string> colour_of_letter;
    for (std::size_t t = 0; t < 3; ++t) {
        const SvgGroup& g = svg.groups[t];
        EXPECT_EQ(g.klass, "tiling");
        std::map<std::string, Cells> expected;
        // Names can serve as keys because each row has one copy; a second copy would overwrite the
        // first one's cells.
        for (const solver::Placement& p : tilings[t].placements) expected[piece_name(p.piece)] = cells_of(p);
        std::set<std::string> named;
        for (const SvgPath& path : g.paths) {
            if (path.klass != "piece") continue;
            EXPECT_TRUE(named.insert(path.piece).second) << "one path per piece: " << path.piece;
            // An unknown letter finds an empty set in `expected` and so fails here too. The paths
            // are drawn at 32 units a cell.
            EXPECT_EQ(covered_cells(path.d, 32, 8, 8), expected[path.piece]) << "tiling " << t << " piece " << path.piece;
            // `emplace` does not replace an entry, so `at` holds the colour from the first tiling
            // that showed the letter, and later tilings are held to it.
            auto [at, first] = colour_of_letter.emplace(path.piece, path.fill);
            EXPECT_EQ(at->second, path.fill) << "piece " << path.piece << " changed colour in tiling " << t;
        }
        EXPECT_EQ(named.size(), 12u);
    }
    std::set<std::string> colours;
    for (const auto& [letter, colour] : colour_of_letter) colours.insert(colour);
    EXPECT_EQ(colours.size(), 12u) << "every row its own colour";
    EXPECT_TRUE(QSvgRenderer(QString("sheet.svg")).isValid());
}

TEST_F(EightByEight, HolesAreOneHatchedPathPerRegionOfAColour) {
    ASSERT_EQ(render::write_svg("sheet.svg", sheet()), "");
    const SvgFile svg = read_svg("sheet.svg");
    ASSERT_TRUE(svg.well_formed) << svg.error;
    for (const SvgGroup& g : svg.groups) {
        std::map<std::string, Cells> holes_by_fill;
        for (const SvgPath& path : g.paths)
            if (path.klass == "hole") {
                // url(#ID) and the colour without the pattern
                const std::string pattern = path.fill.substr(0, path.fill.find(')') + 1);
                // For "url(#hole-1) #c0c0ff" the pattern is the 12 characters up to the bracket.
                // Dropping "url(#" and ")" leaves "hole-1", which must be defined in the file.
                EXPECT_TRUE(svg.pattern_ids.count(pattern.substr(5, pattern.size() - 6))) << path.fill;
                // The assignment replaces earlier cells of the same fill, so a region split over
                // two paths would keep only the later part and fail the comparison.
                holes_by_fill[path.fill] = covered_cells(path.d, 32, 8, 8);
            }
        EXPECT_EQ(holes_by_fill, (std::map<std::string, Cells>{{"url(#hole-1) #c0c0ff", {{4, 3}, {3, 4}, {4, 4}}},
                                                               {"url(#hole-2) #ff0000", {{3, 3}}}}));
    }

    // Drawn, inside its outline a hole shows its colour, its darker hatch
    // and the smoothed edges between them, nothing else.
    ASSERT_EQ(render::write_png("sheet.png", sheet()), "");
    const QImage png("sheet.png");
    ASSERT_FALSE(png.isNull());
    const render::Scene scene = sheet();
    const render::Frame& f = scene.frames[0];
    const Rgb red = render::hole_colour(2), hatch = render::hatch_colour(red);
    std::set<QRgb> pure;
    // Samples run from 3 to 29 of the cell's 32 pixels, which keeps the black outline and its
    // smoothing out of the check.
    for (int y = 3; y < 30; ++y)
        for (int x = 3; x < 30; ++x) {
            const QRgb p = png.pixel(f.left + 3 * 32 + x, f.top + 3 * 32 + y);
            EXPECT_TRUE(blend_of(qRed(p), qGreen(p), qBlue(p), hatch, red)) << x << "," << y;
            if (p == qRgb(red.r, red.g, red.b) || p == qRgb(hatch.r, hatch.g, hatch.b)) pure.insert(p);
        }
    // Without this, a cell filled with one flat colour would pass the blend check above.
    EXPECT_EQ(pure.size(), 2u) << "both the colour and the hatch";
}

TEST_F(EightByEight, ThePngIsTheSameSceneCellByCell) {
    ASSERT_EQ(render::write_png("sheet.png", sheet()), "");
    const QImage png("sheet.png");
    // Built anew from the same tilings, the scene gives the frame positions for finding cells in
    // the written image.
    const render::Scene scene = sheet();
    ASSERT_EQ(png.size(), QSize(scene.width, scene.height));
    for (std::size_t t = 0; t < 3; ++t) {
        const render::Frame& f = scene.frames[t];
        for (const solver::Placement& p : tilings[t].placements)
            for (const Cell& c : p.cells) {
                const Rgb colour = render::piece_colour(p.piece);
                // The middle of a 32-pixel cell is at 16, clear of the lines round it.
                EXPECT_EQ(png.pixel(f.left + 32 * c.x + 16, f.top + 32 * c.y + 16), qRgb(colour.r, colour.g, colour.b));
            }
    }
}

TEST_F(EightByEight, AGivenCellSizeIsThePngsPixelsBetweenOutlines) {
    const render::Scene scene = render::sheet_scene(
        1, holes, [this](std::size_t) { return render::tiling_panel(tilings[0], holes, {}); }, 40);
    ASSERT_EQ(render::write_png("cell40.png", scene), "");
    const QImage png("cell40.png");
    // Eight cells of 40 make 320, and a margin of 40 on both sides makes 400.
    ASSERT_EQ(png.size(), QSize(400, 400)) << "a margin of a cell each side";
    const render::Frame& f = scene.frames[0];
    const render::Panel panel = render::tiling_panel(tilings[0], holes, {});
    // A piece's placement, the holes all one, or outside.
    auto key = [&](int x, int y) {
        // Only x needs the guard, since the loops ask for columns -1 and 8 but keep y on the
        // board. Both hole colours share one key, so no black line is expected between them.
        if (x < 0 || x >= 8) return -1;
        return panel.at(x, y).fill == render::Fill::hole ? -2 : panel.at(x, y).owner;
    };
    // Edge x is the left side of cell x, so x runs to 8 to take in the right border of the board.
    // Only upright edges are sampled.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x <= 8; ++x) {
            const bool boundary = key(x - 1, y) != key(x, y);
            // Half-way down the row, at 20 of 40, no horizontal line can be mistaken for the
            // upright one.
            const QRgb on_edge = png.pixel(f.left + 40 * x, f.top + 40 * y + 20);
            EXPECT_EQ(on_edge == qRgb(0, 0, 0), boundary) << "edge " << x << " of row " << y;
        }
}

TEST_F(EightByEight, ColouredByNeighboursTouchingPiecesDiffer) {
    const render::Panel panel = render::tiling_panel(tilings[0], holes, {false, false});
    // The second pair swaps x and y, so one pass checks neighbours both across and down. That
    // works because the board is square.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x + 1 < 8; ++x)
            for (auto [a, b] : {std::pair{panel.at(x, y), panel.at(x + 1, y)}, {panel.at(y, x), panel.at(y, x + 1)}})
                if (a.fill == render::Fill::piece && b.fill == render::Fill::piece && a.owner != b.owner) {
                    EXPECT_NE(a.colour, b.colour);
                }
}

TEST_F(EightByEight, LettersAreWrittenInThePiecesAndDrawnInBlack) {
    ASSERT_EQ(render::write_svg("letters.svg", sheet({true, true})), "");
    const SvgFile svg = read_svg("letters.svg");
    ASSERT_TRUE(svg.well_formed) << svg.error;
    // A multiset keeps repeats, so a letter written twice in the first tiling would fail as surely
    // as a missing one.
    std::multiset<std::string> letters(svg.groups[0].texts.begin(), svg.groups[0].texts.end());
    EXPECT_EQ(letters, (std::multiset<std::string>{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"}));

    // The raster hands out one row at a time from the top, so a single buffer of the scene's width
    // is reused. Pixels are compared as opaque black, alpha included.
    auto black_pixels = [](const render::Scene& scene) {
        render::Raster raster(scene);
        std::vector<std::uint32_t> row(scene.width);
        long black = 0;
        for (int y = 0; y < scene.height; ++y) {
            raster.next_row(row.data());
            black += std::count(row.begin(), row.end(), 0xff000000u);
        }
        return black;
    };
    // Outlines are black in both scenes, so the count alone proves nothing; only the surplus comes
    // from the letters.
    EXPECT_GT(black_pixels(sheet({true, true})), black_pixels(sheet({true, false})));
}

// A set of cells and the cells its outline must fill, by shape.
struct Shape {
    const char* label;
    // A # is a cell and any other character is empty. The first string is row y = 0.
    std::vector<std::string> rows;
    // Where cells meet only at a corner, either way round is one ring or two:
    // 0 leaves it open.
    std::size_t rings;
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.label; }

class Outlines : public ::testing::TestWithParam<Shape> {};

TEST_P(Outlines, FillExactlyTheCellsWithARingPerBoundary) {
    std::vector<Cell> cells;
    const std::vector<std::string>& rows = GetParam().rows;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x)
            if (rows[y][x] == '#') cells.push_back({x, y});
    // False beyond the drawing, so it can be asked about any neighbour of a cell. The row is
    // checked before `rows[y]` is read.
    auto inside = [&](int x, int y) {
        return y >= 0 && y < static_cast<int>(rows.size()) && x >= 0 && x < static_cast<int>(rows[y].size()) &&
               rows[y][x] == '#';
    };
    const std::vector<render::Ring> rings = render::outline(cells, inside);
    // Only the shapes with cells touching at a corner give 0; for them the filled cells are still
    // checked below.
    if (GetParam().rings != 0) {
        EXPECT_EQ(rings.size(), GetParam().rings);
    }
    // The rings become path data in the letters of SVG: M to start, H and V for the sides, Z for
    // the side back to the first corner, which a ring need not list again.
    std::ostringstream d;
    for (const render::Ring& ring : rings) {
        d << 'M' << ring[0].x << ' ' << ring[0].y;
        // Exactly one coordinate may change from corner to corner, so a slanting side or a
        // repeated point stops the test before it is written as H or V.
        for (std::size_t k = 1; k < ring.size(); ++k) {
            // A ring turns at every corner it lists.
            ASSERT_TRUE((ring[k].x == ring[k - 1].x) != (ring[k].y == ring[k - 1].y));
            if (ring[k].x != ring[k - 1].x) d << 'H' << ring[k].x;
            else d << 'V' << ring[k].y;
        }
        d << 'Z';
    }
    Cells expected;
    for (const Cell& c : cells) expected.insert({c.x, c.y});
    // The 6 x 6 field is larger than every shape listed, so cells filled outside a shape show up
    // too. By the even-odd rule an inner ring cuts its middle out: the ring round a cell fills
    // eight cells, not nine.
    EXPECT_EQ(covered_cells(d.str(), 1, 6, 6), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Outlines,
    ::testing::Values(Shape{"monomino", {"#"}, 1}, Shape{"straight", {"#####"}, 1},
                      Shape{"L", {"#...", "####"}, 1}, Shape{"U", {"#.#", "###"}, 1},
                      Shape{"ring round a cell", {"###", "#.#", "###"}, 2},
                      Shape{"ring round two cells", {"####", "#..#", "####"}, 2},
                      Shape{"cells meeting at a corner", {"#.", ".#"}, 0},
                      Shape{"a ring pinched at corners", {"##.", "#.#", ".##"}, 0}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in these names, so "ring round a
        // cell" becomes "ring_round_a_cell". The cast is needed because `std::isalnum` is
        // undefined for negative values.
        std::string name = info.param.label;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(PieceColours, NeighbouringRowsDifferAndNoneIsNearAHoleColour) {
    // Straight-line distance between two colours, on a scale where black and white are about 441
    // apart.
    auto distance = [](Rgb a, Rgb b) {
        return std::hypot(double(a.r - b.r), double(a.g - b.g), double(a.b - b.b));
    };
    for (int row = 1; row <= 1000; ++row) {
        for (const Rgb& hole : Palette) EXPECT_GE(distance(render::piece_colour(row), hole), 70) << row;
        // Row 1 has no row before it to compare with.
        if (row > 1) {
            EXPECT_GT(distance(render::piece_colour(row), render::piece_colour(row - 1)), 60) << row;
        }
    }
    std::set<std::string> first_twelve;
    for (int row = 1; row <= 12; ++row) first_twelve.insert(hex(render::piece_colour(row)));
    EXPECT_EQ(first_twelve.size(), 12u);
}

TEST_F(EightByEight, ThePuzzleCardShowsTheOutlinedBoardAndEachRowOnceWithItsCopies) {
    // Index 4 is row 5, the letter E, and index 7 is row 8, the letter H. The expectations below
    // follow from these two changes.
    problem.pieces[4].copies = 3;
    problem.pieces[7].copies = 0;  // no piece at all
    const render::Scene card = render::card_scene(problem, holes, {"Eight <&> eight", 0, {}});
    ASSERT_EQ(render::write_svg("card.svg", card), "");
    const SvgFile svg = read_svg("card.svg");
    ASSERT_TRUE(svg.well_formed) << svg.error;
    EXPECT_EQ(svg.title, "Eight <&> eight");
    ASSERT_FALSE(svg.groups.empty());
    EXPECT_EQ(svg.groups[0].klass, "board");
    std::size_t hole_paths = 0;
    Cells outlined;
    for (const SvgPath& p : svg.groups[0].paths) {
        // Adds one for each hole path, as a true comparison counts as 1.
        hole_paths += p.klass == "hole";
        if (p.klass == "outline") outlined = covered_cells(p.d, 32, 8, 8);
    }
    EXPECT_EQ(hole_paths, 2u);
    // That is 60 open cells and the four hole cells.
    EXPECT_EQ(outlined.size(), 64u) << "the outline goes round the whole board, holes and all";
    std::vector<std::string> pieces;
    for (std::size_t g = 1; g < svg.groups.size(); ++g) {
        EXPECT_EQ(svg.groups[g].klass, "card-piece");
        pieces.push_back(svg.groups[g].piece);
        ASSERT_EQ(svg.groups[g].paths.size(), 2u) << "the piece and its cells' lines";
        // H is left off the card, so from group 8 on the row is one ahead: group 8 shows row 9,
        // the letter I. Colours go by row, not by place on the card.
        EXPECT_EQ(svg.groups[g].paths[0].fill, hex(render::piece_colour(g < 8 ? int(g) : int(g) + 1)));
        EXPECT_EQ(svg.groups[g].paths[1].klass, "cells");
    }
    EXPECT_EQ(pieces, (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "G", "I", "J", "K", "L"}));
    // The title comes first, then one label for each of the eleven pieces shown, so the label of
    // group g is at index g.
    ASSERT_EQ(svg.labels.size(), 12u);
    EXPECT_EQ(svg.labels[0], "Eight <&> eight");
    EXPECT_EQ(svg.labels[1], "A") << "one copy is not counted";
    EXPECT_EQ(svg.labels[5], "E \u00d73");

    // The format follows from the file name alone, and an extension in capitals has to work as
    // well.
    ASSERT_EQ(render::write_picture("card.PNG", card), "");
    const QImage png("card.PNG");
    ASSERT_EQ(png.size(), QSize(card.width, card.height));
    const render::Frame& board = card.frames[0];
    const int side = static_cast<int>(board.side);
    EXPECT_EQ(png.pixel(board.left + side / 2, board.top + side / 2), qRgb(255, 255, 255)) << "an open cell";
    // No frame may run past the right or bottom of the picture, whatever size its cells were
    // given.
    for (const render::Frame& f : card.frames) {
        EXPECT_LE(f.left + render::edge(f.side, f.width), card.width);
        EXPECT_LE(f.top + render::edge(f.side, f.height), card.height);
    }
}

TEST(EmptySheet, ShowsTheEmptyBoard) {
    const solver::Problem problem = pentominoes_8x8();
    // With no tilings there is no panel to ask for, so the callback is passed empty; the sheet
    // still has one frame, for the board.
    const render::Scene scene = render::sheet_scene(0, render::holes_of(problem.board, nullptr), {});
    ASSERT_EQ(scene.frames.size(), 1u);
    EXPECT_EQ(scene.frames[0].kind, render::FrameKind::board);
}

// A picture is whole on the disk or the old one stays: a full disk, a
// device, a failed allocation.
struct Fault {
    const char* label;
    // The file to write; its ending also picks the format under test.
    std::string name;
    file_system::Faults plan;
    // Makes the test swap the scene's panel callback for one that throws, so no real shortage is
    // needed.
    bool out_of_memory;
    std::string message;  // the start of the reason
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.label; }

// The fixture already brings GoogleTest's base class, so only the parameter interface is added;
// `TestWithParam` would bring that base in a second time.
class Faults : public EightByEight, public ::testing::WithParamInterface<Fault> {};

TEST_P(Faults, LeaveTheOldPictureAndSayWhy) {
    const Fault& fault = GetParam();
    // A device has no old picture to protect: nothing is written there beforehand, and the folder
    // must still be empty at the end.
    const bool device = fault.name.rfind("/dev/", 0) == 0;
    if (!device) write_file(fault.name, "old picture");
    render::Scene scene = sheet();
    // The exception comes when a panel is asked for, while the picture is being drawn, and must
    // come back as a message instead of leaving `write_picture`.
    if (fault.out_of_memory) scene.panel = [](std::size_t) -> render::Panel { throw std::bad_alloc(); };
    std::string error;
    {
        // The faults last for the write alone, so reading the old picture back below works
        // normally.
        file_system::ScopedFaults faults(fault.plan);
        error = render::write_picture(fault.name, scene);
    }
    EXPECT_EQ(error.rfind(fault.message, 0), 0u) << error;
    if (!device) {
        EXPECT_EQ(read_file(fault.name), "old picture");
    }
    std::size_t files = 0;
    // The listing includes names that begin with a dot, so a temporary file left by a failed write
    // is counted beside the old picture.
    for (const auto& entry : std::filesystem::directory_iterator(".")) files += entry.is_regular_file();
    EXPECT_EQ(files, device ? 0u : 1u) << "no hidden file left";
}

// Sets only the limit on bytes written; the rest of the plan keeps its defaults.
file_system::Faults full_disk(std::uint64_t bytes) {
    file_system::Faults plan;
    plan.bytes_before_write_fails = bytes;
    return plan;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Faults,
    ::testing::Values(Fault{"full disk, svg", "sheet.svg", full_disk(2000), false, "cannot write sheet.svg"},
                      Fault{"full disk, png", "sheet.png", full_disk(100), false, "cannot write sheet.png"},
                      Fault{"device, png", "/dev/full", {}, false, "cannot create /dev/full"},
                      Fault{"out of memory, svg", "sheet.svg", {}, true, "not enough memory to draw sheet.svg"},
                      Fault{"out of memory, png", "sheet.png", {}, true, "not enough memory to draw sheet.png"},
                      Fault{"full disk, pdf", "sheet.pdf", full_disk(1000), false, "cannot write sheet.pdf"},
                      Fault{"device, pdf", "/dev/full", {}, false, "cannot create /dev/full"},
                      Fault{"out of memory, pdf", "sheet.pdf", {}, true, "not enough memory to draw sheet.pdf"}),
    [](const auto& info) {
        std::string name = info.param.label;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// The title is the file name without its extension. Read back, it must hold the characters
// themselves, with none lost to the markup and none left as entities.
TEST_F(EightByEight, AFileNameWithMarkupMakesAWellFormedTitle) {
    ASSERT_EQ(render::write_svg("a&b<c>\"d'.svg", sheet()), "");
    const SvgFile svg = read_svg("a&b<c>\"d'.svg");
    ASSERT_TRUE(svg.well_formed) << svg.error;
    EXPECT_EQ(svg.title, "a&b<c>\"d'");
}

TEST(XmlEscaping, KeepsUtf8AndReplacesWhatXmlCannotHold) {
    // Bytes that do not decode each become U+FFFD, written ef bf bd: the euro sign cut to two
    // bytes gives two of them, the three-byte surrogate gives three. The bell is valid UTF-8 but
    // not allowed in XML 1.0, so it is replaced as well.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"<&>\"'", "&lt;&amp;&gt;&quot;&apos;"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82"},
        {"bell\x07", "bell\xef\xbf\xbd"},
        {"lone \xff byte", "lone \xef\xbf\xbd byte"},
        {"cut \xe2\x82", "cut \xef\xbf\xbd\xef\xbf\xbd"},
        {"overlong \xc0\xaf", "overlong \xef\xbf\xbd\xef\xbf\xbd"},
        {"surrogate \xed\xa0\x80", "surrogate \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const auto& [text, escaped] : cases) EXPECT_EQ(render::xml_escaped(text), escaped) << text;
}

}  // namespace
