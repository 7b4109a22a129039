// LOAD on arbitrary page and colour files. The input is the page, then the
// separator below, then the colour file; without the separator there is no
// colour file at all. After every load the window must be in a state the
// user can go on from: the settings within their ranges and shown in their
// fields, no file left open, the board visible again, the normal pointer.
// A load that succeeds must also survive SAVE and LOAD unchanged: whatever
// the editor accepts it can store and get back.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string_view>

#include "fuzz_support.h"
#include "model/grid_walk.h"
#include "model/piece_row.h"
#include "form1/form1.h"

namespace {

constexpr std::string_view Separator = "\n==TQ==\n";

void check_settings(const Form1& f) {
    const struct {
        double value, limit;
        const TextBox& field;
    } settings[] = {
        {f.P.Max_X_Pezzo, Max_Griglia_Pezzo, f.Text2}, {f.P.Max_Y_Pezzo, Max_Griglia_Pezzo, f.Text3},
        {f.P.Num_Pezzi, Max_Pezzi, f.Text5},           {f.P.Max_X_Shape, Max_Griglia_Shape, f.Text7},
        {f.P.Max_Y_Shape, Max_Griglia_Shape, f.Text8},
    };
    for (const auto& s : settings) {
        FUZZ_CHECK(s.value >= 1 && s.value <= s.limit);
        FUZZ_CHECK(s.field.text() == Testo_Numero(s.value));
    }
}

void check_window(const Form1& f, const WindowOps& ops) {
    check_settings(f);
    FUZZ_CHECK(f.Files.open_count() == 0);
    FUZZ_CHECK(!f.Text1.visible());
    FUZZ_CHECK(!f.busy_pointer());
    FUZZ_CHECK(!ops.busy_now);
    FUZZ_CHECK(f.P.Colore_Corrente == 1);
    FUZZ_CHECK(f.Text4.text() == "1");
}

void run_guarded(Form1& f, void (Form1::*command)()) {
    try {
        (f.*command)();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "escaped the command: %s\n", e.what());
        std::abort();
    } catch (...) {
        std::fprintf(stderr, "escaped the command: not a std::exception\n");
        std::abort();
    }
}

// What a page and its colour file carry: the sizes, the holes on the board,
// and the rows of the pieces as the writer puts them on the page.
void check_same_carried(const Puzzle& a, const Puzzle& b) {
    FUZZ_CHECK(a.Max_X_Shape == b.Max_X_Shape);
    FUZZ_CHECK(a.Max_Y_Shape == b.Max_Y_Shape);
    FUZZ_CHECK(a.Num_Pezzi == b.Num_Pezzi);
    for_each_cell(a.Max_X_Shape, a.Max_Y_Shape,
                  [&](int x, int y) { FUZZ_CHECK(a.Griglia_Shape(x, y) == b.Griglia_Shape(x, y)); });
    for (long p = 1; p <= a.Num_Pezzi; ++p) {
        const ConstPieceRow ra = piece_row(a.Dati_Pezzi, p), rb = piece_row(b.Dati_Pezzi, p);
        FUZZ_CHECK(ra.count() <= max_piece_cells);  // a longer row fails to load
        FUZZ_CHECK(ra.rr() == rb.rr() && ra.copies() == rb.copies() && ra.count() == rb.count());
        for (int k = 0; k < ra.stored_cells(); ++k)
            FUZZ_CHECK(ra.x(k) == rb.x(k) && ra.y(k) == rb.y(k));
    }
}

struct Window {
    Window() { form.Form_Load(); }
    WindowOps ops;
    Form1 form{&ops};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::InScratchFolder scratch;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find(Separator);
    std::remove("p.TQ");
    fuzz::write_file("p.htm", input.substr(0, cut));
    if (cut != std::string_view::npos) fuzz::write_file("p.TQ", input.substr(cut + Separator.size()));

    // One window for the whole run, as the user has: every LOAD starts by
    // resetting the model and the fields it reads.
    static Window window;
    WindowOps& ops = window.ops;
    Form1& f = window.form;
    ops.beeps = 0;
    f.Text6.set_text("p");
    run_guarded(f, &Form1::Command6_Click);
    check_window(f, ops);
    FUZZ_CHECK(ops.beeps <= 1);
    if (ops.beeps != 0) return 0;

    static Puzzle loaded;  // reused: a copy per input would cost more than the load
    loaded = f.P;
    f.Text6.set_text("q");
    run_guarded(f, &Form1::Command5_Click);
    FUZZ_CHECK(f.Text6.text() == "q");
    check_window(f, ops);
    run_guarded(f, &Form1::Command8_Click);
    run_guarded(f, &Form1::Command6_Click);
    FUZZ_CHECK(ops.beeps == 0);
    check_window(f, ops);
    check_same_carried(loaded, f.P);
    return 0;
}
