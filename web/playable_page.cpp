#include "web/playable_page.h"

#include <filesystem>
#include <new>

#include "files/file_io.h"
#include "files/page_format.h"
#include "model/numbers.h"
#include "model/piece_names.h"
#include "render/picture_file.h"
#include "solver/from_puzzle.h"
#include "web/player_assets.h"

namespace web {

namespace {

constexpr std::string_view Line_End = "\r\n";

// LOAD finds the width parameter only among the first 20 fields of the page,
// and a field ends at every comma and line end: the lines in front of the
// applet hold no comma and stay few.
constexpr std::string_view Head_Lines =
    "<!DOCTYPE html>\r\n"
    "<html lang=\"en\">\r\n"
    "<head>\r\n"
    "<meta charset=\"utf-8\">\r\n"
    "<meta name=\"viewport\" content=\"width=device-width\">\r\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
    "script-src 'unsafe-inline'; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'\">\r\n";

// The title as HTML text on one line without a comma: a comma would be one
// more field in front of the parameters.
std::string heading_text(const std::string& title) {
    std::string out;
    for (char c : render::xml_escaped(title)) {
        if (c == ',') out += "&#44;";
        else out += c;
    }
    return out;
}

// The colour as a JSON string, "#rrggbb".
std::string json_colour(Rgb c) {
    constexpr char Digits[] = "0123456789abcdef";
    std::string out = "\"#";
    for (std::uint8_t v : {c.r, c.g, c.b}) {
        out += Digits[v >> 4];
        out += Digits[v & 15];
    }
    return out + '"';
}

// "[x,y" of an entry that the caller closes, with or without more in it.
void open_pair(std::string& out, int x, int y) {
    out.append("[").append(std::to_string(x)).append(",").append(std::to_string(y));
}

// What the parameters do not say: the colours the pictures use, the letters
// tilewright-solve prints, and the tiling for hints. Coordinates are 1-based,
// as the page numbers holes. Nothing here holds a '<', so the element that
// carries it cannot be ended early.
std::string puzzle_json(const PlayablePage& page) {
    std::string out = "{\"palette\":[";
    for (int n = 1; n <= 8; ++n) out.append(n > 1 ? "," : "").append(json_colour(render::hole_colour(n)));
    out += "],\"hatch\":[";
    for (int n = 1; n <= 8; ++n)
        out.append(n > 1 ? "," : "").append(json_colour(render::hatch_colour(render::hole_colour(n))));
    out += "],\"holes\":[";
    const render::Holes& holes = page.holes;
    bool first = true;
    for (int x = 0; x < holes.width; ++x)
        for (int y = 0; y < holes.height; ++y) {
            const int colour = holes.colour[static_cast<std::size_t>(y) * holes.width + x];
            if (colour == 0) continue;
            if (!first) out += ',';
            first = false;
            open_pair(out, x + 1, y + 1);
            out.append(",").append(std::to_string(colour)).append("]");
        }
    const double rows = page.puzzle->Num_Pezzi;
    out += "],\"letters\":[";
    for (int row = 1; row <= rows && row <= Max_Pezzi; ++row)
        out.append(row > 1 ? "," : "").append("\"").append(piece_name(row)).append("\"");
    out += "],\"colours\":[";
    for (int row = 1; row <= rows && row <= Max_Pezzi; ++row)
        out.append(row > 1 ? "," : "").append(json_colour(render::piece_colour(row)));
    out += "]";
    if (page.hints) {
        out += ",\"solution\":[";
        first = true;
        for (const solver::Placement& placement : page.hints->placements) {
            out.append(first ? "" : ",").append("{\"piece\":").append(std::to_string(placement.piece));
            out += ",\"cells\":[";
            first = false;
            for (std::size_t k = 0; k < placement.cells.size(); ++k) {
                if (k > 0) out += ',';
                open_pair(out, placement.cells[k].x + 1, placement.cells[k].y + 1);
                out += ']';
            }
            out += "]}";
        }
        out += "]";
    }
    return out + "}";
}

class TextSink : public PageTextSink {
public:
    explicit TextSink(std::string& text) : text_(text) {}
    void start(std::string_view text) override { text_.assign(text); }
    void append(std::string_view text) override { text_.append(text); }
    void reserve(std::size_t bytes) override { text_.reserve(text_.size() + bytes); }

private:
    std::string& text_;
};

}  // namespace

HintTiling hint_tiling(const solver::Problem& problem, std::stop_token stop) {
    HintTiling hint;
    // A proof spares a search that might never end.
    hint.why_not = solver::why_not(problem);
    if (!hint.why_not.reason.empty() && solver::problem_error(problem).empty()) return hint;
    hint.why_not = {};
    solver::SolveOptions first;
    first.max_solutions = 1;
    first.stop = stop;
    solver::SolveResult result = solver::solve(problem, first);
    if (result.status == solver::Status::invalid) hint.error = result.error;
    if (!result.solutions.empty()) hint.tiling = std::move(result.solutions.front());
    hint.stopped = result.status == solver::Status::cancelled;
    return hint;
}

PlayablePage editor_page(const Puzzle& puzzle, std::string title, const solver::Solution* hints) {
    PlayablePage page;
    page.puzzle = &puzzle;
    page.holes = render::holes_of(solver::from_puzzle(puzzle).board, &puzzle.Griglia_Shape);
    page.title = std::move(title);
    page.hints = hints;
    return page;
}

std::string playable_page_text(const PlayablePage& page) {
    const Puzzle& puzzle = *page.puzzle;
    const std::string title = heading_text(page.title);
    std::string text(Head_Lines);
    text.append("<title>").append(title).append("</title>").append(Line_End);
    text.append("</head>").append(Line_End).append("<body>").append(Line_End);
    text.append("<h1>").append(title).append("</h1>").append(Line_End);
    TextSink sink(text);
    write_applet(puzzle, Testo_Numero(puzzle.Max_X_Shape), Testo_Numero(puzzle.Max_Y_Shape), sink);
    text.append("</APPLET>").append(Line_End);
    text.append("<script type=\"application/json\" id=\"tilewright-puzzle\">");
    text.append(puzzle_json(page)).append("</script>").append(Line_End);
    text.append("<style>").append(Line_End).append(player_style()).append("</style>").append(Line_End);
    text.append("<script>").append(Line_End).append(player_script()).append("</script>").append(Line_End);
    text.append("</body>").append(Line_End).append("</html>").append(Line_End);
    return text;
}

std::string write_playable_page(const std::string& path, const PlayablePage& page) {
    try {
        const std::string text = playable_page_text(page);
        FileWriter out(path);
        out.write(text);
        out.commit();
        return "";
    } catch (const Failure& e) {
        return e.what();
    } catch (const std::bad_alloc&) {
        return "not enough memory to write " + path;
    }
}

std::string default_title(const std::string& page_path) {
    return std::filesystem::path(page_path).stem().string();
}

}  // namespace web
