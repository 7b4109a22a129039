#include <algorithm>
#include <string>
#include <string_view>

#include "files/page_format.h"
#include "model/numbers.h"
#include "model/piece_row.h"

// The page is read as one flat run of fields, and each applet parameter is
// found by the text its field begins with. The reader never looks back, and
// every search gives up after 20 reads, so a page that lacks a key or carries
// a malformed list costs a bounded number of reads.

namespace {

constexpr int max_reads = 20;
// Every hole of the largest board: a list the editor wrote always fits, and a
// malformed one still costs a bounded number of reads.
constexpr int hole_passes = Max_Griglia_Shape * Max_Griglia_Shape;

constexpr std::string_view width_key = "<PARAM NAME=PuzzleWidth VALUE=";
constexpr std::string_view height_key = "<PARAM NAME=PuzzleHeight VALUE=";
constexpr std::string_view holes_key = "<PARAM NAME=Holes VALUE=";
constexpr std::string_view count_key = "<PARAM NAME=NumPieces VALUE=";

std::string piece_key(long n) {
    return "<PARAM NAME=\"Piece" + Testo_Numero(double(n)) + "\" VALUE=\"";
}

bool starts_with(std::string_view field, std::string_view key) {
    return field.substr(0, key.size()) == key;
}

// The rest of a field from a 1-based character position on.
std::string_view value_from(std::string_view field, std::size_t position) {
    return position - 1 <= field.size() ? field.substr(position - 1) : std::string_view{};
}

// A y field followed by more pairs holds its bare number and nothing else:
// the list's last y carries the closing quote and ">".
bool bare_number(std::string_view field, double value, std::string& scratch) {
    // Plain digits with no leading zero are the text of the number they
    // read as, without writing it: nearly every y of a holes list.
    const std::string_view digits = trim_blanks(field);
    if (!digits.empty() && digits.size() <= 15 && (digits[0] != '0' || digits.size() == 1) &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return true;
    scratch.clear();
    append_number(scratch, value);
    return trim_blanks(field) == scratch;
}

// One load's reading state over the page.
class PageReader {
public:
    PageReader(FieldReader& page, Puzzle& puzzle, PageReadSink& sink)
        : page_(page), p_(puzzle), sink_(sink) {}

    void read();

private:
    KeySearch search(std::string_view key, std::string_view stop_key = {}) {
        return Cerca_Parametro(page_, key, stop_key, field_, reads_);
    }
    bool taken_by_rule() { return reads_ < max_reads && !page_.at_end(); }
    const std::string& next_field() { return page_.next_field(); }

    bool read_holes();
    void mark_hole(double x, double y) {
        p_.Griglia_Shape(Arrotonda_Lungo(x - 1), Arrotonda_Lungo(y - 1)) = 1;
    }
    void read_piece(long n);

    FieldReader& page_;
    Puzzle& p_;
    PageReadSink& sink_;
    std::string field_;
    int reads_ = 0;
};

// Every failure says where the page could not be used; the caller's failure
// path gets it as the Failure the operation threw, with that said in front.
template <typename F>
void step(const char* what, F&& f) {
    try {
        f();
    } catch (const Failure& e) {
        throw Failure(std::string("at ") + what + ", " + e.what());
    }
}

void PageReader::read() {
    step("the board width", [&] {
        if (search(width_key) != KeySearch::taken) return;
        p_.Max_X_Shape = Numero_Da_Testo(value_from(field_, 31));
        sink_.setting(PageSetting::board_width, p_.Max_X_Shape);
        sink_.trace("LARGHEZZA SHAPE:" + Testo_Con_Spazio(p_.Max_X_Shape) + "\r\n", true);
    });
    step("the board height", [&] {
        if (search(height_key) != KeySearch::taken) return;
        p_.Max_Y_Shape = Numero_Da_Testo(value_from(field_, 32));
        sink_.setting(PageSetting::board_height, p_.Max_Y_Shape);
        sink_.trace("ALTEZZA SHAPE:  " + Testo_Con_Spazio(p_.Max_Y_Shape) + "\r\n\r\n", false);
    });

    p_.Griglia_Shape.fill(0);
    bool count_taken = false;
    step("the holes list", [&] {
        const KeySearch holes = search(holes_key, count_key);
        if (holes == KeySearch::stopped) {
            // The holes search ran into the piece count: judge it as its own
            // search would have, by the reads made and what is left.
            count_taken = taken_by_rule();
            return;
        }
        const bool empty_list = holes == KeySearch::taken && !read_holes();
        if (!empty_list) {
            sink_.trace("COMPLETATA LETTURA BUCHI\r\n", false);
            sink_.pause();
        }
        count_taken = search(count_key) == KeySearch::taken;
    });
    if (count_taken) {
        p_.Num_Pezzi = Numero_Da_Testo(value_from(field_, 29));
        sink_.setting(PageSetting::piece_count, p_.Num_Pezzi);
        sink_.pause();
    }

    p_.Max_X_Pezzo = 2;
    p_.Max_Y_Pezzo = 2;
    const double last = p_.Num_Pezzi;
    for (long n = 1; n <= last; ++n) {
        const std::string what = "piece " + std::to_string(n);
        step(what.c_str(), [&] { read_piece(n); });
    }
    sink_.setting(PageSetting::piece_max_x, p_.Max_X_Pezzo);
    sink_.setting(PageSetting::piece_max_y, p_.Max_Y_Pezzo);
}

// The list after its key; false when its first x is 0, the empty list.
bool PageReader::read_holes() {
    const double first_x = Numero_Da_Testo(value_from(field_, 26));
    if (first_x == 0) return false;
    std::string scratch;
    const std::string* y_field = &next_field();
    double y = Numero_Da_Testo(*y_field);
    mark_hole(first_x, y);
    if (!bare_number(*y_field, y, scratch)) return true;
    for (int passes = 1;; ++passes) {
        const double x = Numero_Da_Testo(next_field());
        y_field = &next_field();
        y = Numero_Da_Testo(*y_field);
        mark_hole(x, y);
        if (!bare_number(*y_field, y, scratch) || passes >= hole_passes || page_.at_end())
            return true;
    }
}

void PageReader::read_piece(long n) {
    const std::string key = piece_key(n);
    if (search(key) != KeySearch::taken) return;
    if (n > Max_Pezzi) throw IndexError("the piece number is beyond the table");
    auto entry = [](std::string_view text) { return Arrotonda_Intero(Numero_Da_Testo(text)); };
    const PieceRow row = piece_row(p_.Dati_Pezzi, n);
    row.rr() = entry(value_from(field_, key.size() + 1));
    row.copies() = entry(next_field());
    const int cells = row.count() = entry(next_field());
    sink_.trace("Pezzo" + Testo_Con_Spazio(double(n)) + "\r\n", false);
    for (int k = 0; k < cells; ++k) {
        for (int axis = 0; axis < 2; ++axis) {
            const std::string& text = next_field();
            // The column is checked before its entry is stored; a piece of
            // 199 cells ends here at column 401.
            std::int16_t& stored = axis == 0 ? row.x(k) : row.y(k);
            stored = entry(text);
            // Rounded only where it grows the side: the side never passes
            // the largest entry, so an entry at the limit still overflows.
            double& side = axis == 0 ? p_.Max_X_Pezzo : p_.Max_Y_Pezzo;
            if (side < stored + 1.0) side = Arrotonda_Intero(stored + 1.0);
        }
    }
    sink_.pause();
}

}  // namespace

KeySearch Cerca_Parametro(FieldReader& page, std::string_view key, std::string_view stop_key,
                          std::string& field, int& reads) {
    reads = 0;
    for (;;) {
        ++reads;
        field = page.next_field();
        if (!stop_key.empty() && starts_with(field, stop_key)) return KeySearch::stopped;
        if (starts_with(field, key) || reads >= max_reads || page.at_end()) break;
    }
    return reads < max_reads && !page.at_end() ? KeySearch::taken : KeySearch::not_taken;
}

void read_page(FieldReader& page, Puzzle& puzzle, PageReadSink& sink) { PageReader(page, puzzle, sink).read(); }
