// Writes the starting corpus of every fuzz target into the folder named on
// the command line: pages and colour files that the editor's own SAVE
// writes for a few puzzles, the fields of those pages, a few doubles and
// typed file names.
//
//     make_seeds SEEDS   ->  SEEDS/load, SEEDS/field_reader, SEEDS/numbers,
//                            SEEDS/file_names

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "form1/form1.h"
#include "model/piece_row.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class Seeds {
public:
    explicit Seeds(fs::path root) : root_(std::move(root)) {}
    void add(const std::string& target, const std::string& bytes) {
        fs::create_directories(root_ / target);
        std::ofstream out(root_ / target / ("seed-" + std::to_string(++count_)), std::ios::binary);
        out << bytes;
    }

private:
    fs::path root_;
    int count_ = 0;
};

void set(Form1& f, TextBox& field, const std::string& text) {
    field.set_text(text);
    f.Command7_Click();
}

void piece(Form1& f, int n, int rr, int copies, const std::vector<std::pair<int, int>>& cells) {
    const PieceRow row = piece_row(f.P.Dati_Pezzi, n);
    row.rr() = static_cast<std::int16_t>(rr);
    row.copies() = static_cast<std::int16_t>(copies);
    row.count() = static_cast<std::int16_t>(cells.size());
    for (std::size_t k = 0; k < cells.size(); ++k) {
        row.x(int(k)) = static_cast<std::int16_t>(cells[k].first);
        row.y(int(k)) = static_cast<std::int16_t>(cells[k].second);
    }
}

// Each puzzle starts from the default one that start-up draws.
const std::vector<std::function<void(Form1&)>> Puzzles = {
    [](Form1&) {},
    [](Form1& f) {  // two holes, one piece of two cells
        f.P.Griglia_Shape(2, 0) = 3;
        f.P.Griglia_Shape(4, 3) = 6;
        set(f, f.Text5, "1");
        piece(f, 1, 8, 1, {{0, 0}, {1, 0}});
    },
    [](Form1& f) {  // fractional settings
        set(f, f.Text7, "10.5");
        set(f, f.Text5, "2.5");
        f.P.Griglia_Shape(9, 5) = 8;
        piece(f, 1, 2, 3, {{0, 0}});
        piece(f, 2, 4, 0, {{0, 0}, {0, 1}, {1, 1}});
    },
    [](Form1& f) {  // every colour, pieces of several cells
        set(f, f.Text7, "20");
        set(f, f.Text8, "20");
        set(f, f.Text5, "5");
        for (int i = 0; i < 40; ++i) f.P.Griglia_Shape(i % 20, (i * 7) % 20) = std::uint8_t(1 + i % 8);
        for (int n = 1; n <= 5; ++n) {
            std::vector<std::pair<int, int>> cells;
            for (int k = 0; k < 2 * n; ++k) cells.push_back({k % 4, k / 4});
            piece(f, n, 1 << (n % 4), n * 10, cells);
        }
    },
    [](Form1& f) {  // a piece as large as its row holds
        set(f, f.Text5, "1");
        std::vector<std::pair<int, int>> cells;
        for (int k = 0; k < max_piece_cells; ++k) cells.push_back({k % 100, k / 100});
        piece(f, 1, 1, 1, cells);
    },
    [](Form1& f) {  // a long holes list on the largest board
        set(f, f.Text7, "200");
        set(f, f.Text8, "200");
        for (int x = 0; x < 200; ++x)
            for (int y = 0; y < 5; ++y) f.P.Griglia_Shape(x, y) = std::uint8_t(1 + (x + y) % 8);
    },
};

// Pages the editor never writes, at the bounds of the reader: a holes list
// longer than any board holds, and a piece beyond the table.
std::vector<std::string> hostile_pages() {
    const std::string head =
        "<PARAM NAME=PuzzleWidth VALUE=200>\r\n<PARAM NAME=PuzzleHeight VALUE=200>\r\n";
    std::string holes = head + "<PARAM NAME=Holes VALUE=\"";
    for (int k = 0; k <= Max_Griglia_Shape * Max_Griglia_Shape; ++k)
        holes += std::to_string(1 + k % 9) + "," + std::to_string(1 + k / 9 % 9) + ",";
    holes += "1,1\">\r\n<PARAM NAME=NumPieces VALUE=1>\r\n";

    std::string pieces = head + "<PARAM NAME=Holes VALUE=\"0\">\r\n<PARAM NAME=NumPieces VALUE=" +
                         std::to_string(Max_Pezzi + 1) + ">\r\n";
    for (int n = 1; n <= Max_Pezzi + 1; ++n)
        pieces += "<PARAM NAME=\"Piece" + std::to_string(n) + "\" VALUE=\"1,1,1,0,0\">\r\n";
    return {holes, pieces};
}

// The first fields of a file: a long holes list would add thousands of
// seeds that say the same.
void add_fields(Seeds& seeds, FileTable& files, const std::string& name) {
    files.Apri_In_Lettura(20, name);
    for (int k = 0; k < 200 && !files.Fine_File(20); ++k) seeds.add("numbers", files.Lettore_Campi(20));
    files.Chiudi_File(20);
}

std::string bytes_of(double v) {
    std::string bytes(sizeof v, '\0');
    std::memcpy(bytes.data(), &v, sizeof v);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_seeds FOLDER\n";
        return 2;
    }
    Seeds seeds(fs::absolute(argv[1]));
    const fuzz::InScratchFolder scratch;

    FileTable files;
    for (const auto& draw : Puzzles) {
        Form1 f;
        f.Form_Load();
        draw(f);
        f.Text6.set_text("seed");
        f.Command5_Click();
        if (f.Text6.text() != "seed") {
            std::cerr << "make_seeds: SAVE failed\n";
            return 1;
        }
        const std::string page = read_file("seed.htm"), colours = read_file("seed.TQ");
        seeds.add("load", page + "\n==TQ==\n" + colours);
        seeds.add("field_reader", std::string{'\x00', '\x00'} + page);
        seeds.add("field_reader", std::string{'\x20', '\x00'} + colours);
        seeds.add("field_reader", std::string{'\x85', '\x00'} + page);
        add_fields(seeds, files, "seed.htm");
        add_fields(seeds, files, "seed.TQ");
    }
    for (const std::string& page : hostile_pages()) seeds.add("load", page);
    for (double v : {10.0, 2.5, -1.0, 0.5, 32767.5, 1e300, 5e-324, -0.0})
        seeds.add("numbers", bytes_of(v));
    for (const char* name : {"puzzle", " my.old.puzzle.htm ", "my.files\\puzzle", "", ".htm", "x.htm",
                             "../x", "sub/.htm", error_file_text})
        seeds.add("file_names", name);
    return 0;
}
