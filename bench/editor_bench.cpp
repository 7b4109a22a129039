// The commands whose cost grows with the puzzle, on the largest puzzle the
// model holds, each against the bare work it cannot avoid: formatting the
// same numbers, writing the same bytes, converting the same numbers back.
// Every baseline is its own benchmark, so each ratio comes out of one run.
// Times are wall-clock (real) times: the save waits for the disk, and that
// wait is what a user sees.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "samples/largest_puzzle.h"

namespace {

namespace fs = std::filesystem;

const std::string Nome = "largest";

// ---- the bare work ---------------------------------------------------------

constexpr std::string_view page_head =
    "<HTML>\r\n<BODY>\r\n"
    "<center><p><b><font SIZE=+2>Quorvane</font></b><br><i>(with a little help from "
    "Ostelmir)</i></p>\r\n<P><HR>\r\n\r\n"
    "<APPLET CODE=\"Tessarin.class\" archive=\"vandrel.jar\" WIDTH=400 HEIGHT=300 "
    "ALIGN=bottom>\r\n\r\n";
constexpr std::string_view page_tail = "\r\n<HR></P></center>\r\n</BODY>\r\n</HTML>\r\n";

void put(std::string& out, long n) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

// The page of the largest puzzle, straight from the arrays: every cell of the
// board is in use and every row holds its count of pairs.
void format_page(const Puzzle& p, const std::string& width, const std::string& height,
                 std::string& out) {
    out.append(page_head);
    out.append("<PARAM NAME=PuzzleWidth VALUE=").append(width).append(">\r\n");
    out.append("<PARAM NAME=PuzzleHeight VALUE=").append(height).append(">\r\n");
    out.append("<PARAM NAME=Holes VALUE=\"");
    const std::uint8_t* board = p.Griglia_Shape.data();
    bool first = true;
    for (long x = 0; x < long(p.Max_X_Shape); ++x)
        for (long y = 0; y < long(p.Max_Y_Shape); ++y) {
            if (board[x * BoardGrid::size1 + y] == 0) continue;
            if (!first) out.push_back(',');
            first = false;
            put(out, x + 1);
            out.push_back(',');
            put(out, y + 1);
        }
    out.append("\">\r\n<PARAM NAME=NumPieces VALUE=");
    put(out, long(p.Num_Pezzi));
    out.append(">\r\n");
    for (long piece = 1; piece <= long(p.Num_Pezzi); ++piece) {
        const std::int16_t* row = p.Dati_Pezzi.data() + piece * PieceTable::size1;
        out.append("<PARAM NAME=\"Piece");
        put(out, piece);
        out.append("\" VALUE=\"");
        for (int column = 1; column < 4 + 2 * row[3]; ++column) {
            if (column > 1) out.push_back(',');
            put(out, row[column]);
        }
        out.append("\">\r\n");
    }
    out.append(page_tail);
}

// The colour file: colour, x, y of every hole.
void format_colours(const Puzzle& p, std::string& out) {
    const std::uint8_t* board = p.Griglia_Shape.data();
    for (long x = 0; x < long(p.Max_X_Shape); ++x)
        for (long y = 0; y < long(p.Max_Y_Shape); ++y) {
            const std::uint8_t colour = board[x * BoardGrid::size1 + y];
            if (colour == 0) continue;
            put(out, colour);
            out.push_back(',');
            put(out, x);
            out.push_back(',');
            put(out, y);
            out.append("\r\n");
        }
}

// Both files of a save as bytes, the page with the save's extra line end.
struct SavedBytes {
    std::string page, colours;
    void format(const Form1& f) {
        page.clear();
        colours.clear();
        format_page(f.P, f.Text7.text(), f.Text8.text(), page);
        page.append("\r\n");
        format_colours(f.P, colours);
    }
};

void write_all(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote <= 0) throw std::runtime_error("write failed");
        done += std::size_t(wrote);
    }
}

// One write and a close, into a new file as the save writes one: truncating
// the old file in place would make the file system flush it at the close.
void write_file(const std::string& name, const std::string& bytes) {
    ::unlink(name.c_str());
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw std::runtime_error("cannot create " + name);
    write_all(fd, bytes);
    ::close(fd);
}

// The save's own discipline: a file beside the target, on the disk before it
// replaces the target, and the folder synced after the rename.
void write_file_synced(const std::string& name, const std::string& bytes) {
    const std::string temp = name + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw std::runtime_error("cannot create " + temp);
    write_all(fd, bytes);
    ::fsync(fd);
    ::close(fd);
    ::rename(temp.c_str(), name.c_str());
    const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(folder);
    ::close(folder);
}

// The whole file with one read.
void read_file(const std::string& name, std::string& out) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) throw std::runtime_error("cannot read " + name);
    out.resize(std::size_t(st.st_size));
    for (std::size_t done = 0; done < out.size();) {
        const ssize_t got = ::read(fd, out.data() + done, out.size() - done);
        if (got <= 0) throw std::runtime_error("cannot read " + name);
        done += std::size_t(got);
    }
    ::close(fd);
}

// Every number of the text converted as the reader converts it: a run of
// digits with at most one point, to a double.
double convert_numbers(std::string_view text) {
    double sum = 0;
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at != end) {
        if (*at < '0' || *at > '9') {
            ++at;
            continue;
        }
        double value;
        at = std::from_chars(at, end, value, std::chars_format::fixed).ptr;
        sum += value;
    }
    return sum;
}

// ---- the editors -------------------------------------------------------------

std::unique_ptr<Form1> largest_editor() {
    auto f = std::make_unique<Form1>();
    build_largest_puzzle(*f);
    f->Command7_Click();
    f->Text6.set_text(Nome);
    return f;
}

Form1& editor() {
    static const std::unique_ptr<Form1> f = largest_editor();
    return *f;
}

// ---- the benchmarks ------------------------------------------------------

void page_build(benchmark::State& state) {
    Form1& f = editor();
    for (auto _ : state) f.Command2_Click();
    std::string expected;
    format_page(f.P, f.Text7.text(), f.Text8.text(), expected);
    if (f.Text1.text() != expected) state.SkipWithError("the page differs from the baseline's");
    state.counters["bytes"] = double(f.Text1.text().size());
}

void format(benchmark::State& state) {
    const Form1& f = editor();
    std::string page;
    for (auto _ : state) {
        page.clear();
        format_page(f.P, f.Text7.text(), f.Text8.text(), page);
        benchmark::DoNotOptimize(page.data());
    }
}

void save(benchmark::State& state) {
    Form1& f = editor();
    for (auto _ : state) {
        f.Command5_Click();
        if (f.Text6.text() != Nome) {
            state.SkipWithError("the save failed");
            f.Text6.set_text(Nome);
            break;
        }
    }
    SavedBytes expected;
    expected.format(f);
    std::string page, colours;
    read_file(Nome + ".htm", page);
    read_file(Nome + ".TQ", colours);
    if (page != expected.page || colours != expected.colours)
        state.SkipWithError("the saved files differ from the baseline's");
}

template <void (*Write)(const std::string&, const std::string&)>
void format_write(benchmark::State& state) {
    const Form1& f = editor();
    SavedBytes bytes;
    for (auto _ : state) {
        bytes.format(f);
        Write("baseline.htm", bytes.page);
        Write("baseline.TQ", bytes.colours);
    }
}

void load(benchmark::State& state) {
    const Form1& source = editor();
    Form1 f;
    f.Text6.set_text(Nome);
    for (auto _ : state) f.Command6_Click();
    if (f.ops().beeps != 0 || !(f.P.Dati_Pezzi == source.P.Dati_Pezzi) ||
        !(f.P.Griglia_Shape == source.P.Griglia_Shape))
        state.SkipWithError("the loaded puzzle differs from the saved one");
}

void parse(benchmark::State& state) {
    std::string page, colours;
    for (auto _ : state) {
        read_file(Nome + ".htm", page);
        read_file(Nome + ".TQ", colours);
        benchmark::DoNotOptimize(convert_numbers(page) + convert_numbers(colours));
    }
}

void redraw(benchmark::State& state) {
    Form1& f = editor();
    for (auto _ : state) f.Command7_Click();
    if (f.Label1.text() != "SHAPE (0)") state.SkipWithError("the board is not full of holes");
}

void totals(benchmark::State& state) {
    Form1& f = editor();
    for (auto _ : state) {
        f.Label_Shape();
        f.Label_Pezzi();
    }
    if (f.Label2.text() != "PIECES (19800000)") state.SkipWithError("unexpected PIECES total");
}

// ---- the closing ratio lines ---------------------------------------------

double in_ms(double time, benchmark::TimeUnit unit) {
    switch (unit) {
    case benchmark::kNanosecond: return time / 1e6;
    case benchmark::kMicrosecond: return time / 1e3;
    case benchmark::kMillisecond: return time;
    case benchmark::kSecond: return time * 1e3;
    }
    return time;
}

// Shows the rows as usual and keeps each benchmark's median real time: the
// median aggregate when repetitions ran, else the median of the plain runs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& r : reports) {
            if (r.error_occurred) continue;
            const double ms = in_ms(r.GetAdjustedRealTime(), r.time_unit);
            const std::string& name = r.run_name.function_name;
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "median") median_[name] = ms;
            } else {
                runs_[name].push_back(ms);
            }
        }
    }

    // Median real time in milliseconds, or a negative value when not run.
    double ms(const std::string& name) const {
        if (const auto it = median_.find(name); it != median_.end()) return it->second;
        const auto it = runs_.find(name);
        if (it == runs_.end() || it->second.empty()) return -1;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

    void print_ratio(const char* label, const std::string& work, const std::string& base,
                     double target) const {
        const double w = ms(work), b = ms(base);
        if (w < 0 || b <= 0) std::printf("ratio %s: not measured (target %g)\n", label, target);
        else std::printf("ratio %s: %.2f (target %g)\n", label, w / b, target);
    }

    void print_time(const char* label, const std::string& work, double target_ms) const {
        const double w = ms(work);
        if (w < 0) std::printf("ratio %s: not measured (target %g ms)\n", label, target_ms);
        else std::printf("ratio %s: %.3f ms (target %g ms)\n", label, w, target_ms);
    }

private:
    std::map<std::string, double> median_;
    std::map<std::string, std::vector<double>> runs_;
};

fs::path make_folder() {
    std::random_device rd;
    fs::path dir = fs::temp_directory_path() /
                   ("tilewright-bench-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir);
    return dir;
}

}  // namespace

int main(int argc, char** argv) {
    // Unless asked otherwise: medians of nine repetitions, interleaved at
    // random, so that a stretch of machine noise falls on a command and its
    // baseline alike rather than on one of them.
    std::vector<char*> args(argv, argv + argc);
    std::string defaults[] = {
        "--benchmark_repetitions=9",
        "--benchmark_enable_random_interleaving=true",
        "--benchmark_min_time=0.2",
        "--benchmark_report_aggregates_only=true",
    };
    for (std::string& flag : defaults) {
        const std::string_view name = std::string_view(flag).substr(0, flag.find('='));
        bool given = false;
        for (int i = 1; i < argc; ++i) given = given || std::string_view(argv[i]).starts_with(name);
        if (!given) args.push_back(flag.data());
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

    const fs::path previous = fs::current_path();
    const fs::path folder = make_folder();
    fs::current_path(folder);
    // A folder on a RAM file system (TMPDIR=/dev/shm) shows the save without
    // the wait for the disk: fsync returns at once there.
    std::printf("files in %s\n", folder.c_str());
    // The load reads what a save wrote, whichever benchmarks the filter picks.
    editor().Command5_Click();

    using benchmark::RegisterBenchmark;
    const auto ms = benchmark::kMillisecond;
    RegisterBenchmark("page_build", page_build)->Unit(ms)->UseRealTime();
    RegisterBenchmark("format", format)->Unit(ms)->UseRealTime();
    RegisterBenchmark("save", save)->Unit(ms)->UseRealTime();
    RegisterBenchmark("format_write", format_write<write_file>)->Unit(ms)->UseRealTime();
    RegisterBenchmark("format_write_fsync", format_write<write_file_synced>)
        ->Unit(ms)
        ->UseRealTime();
    RegisterBenchmark("load", load)->Unit(ms)->UseRealTime();
    RegisterBenchmark("parse", parse)->Unit(ms)->UseRealTime();
    RegisterBenchmark("redraw", redraw)->Unit(ms)->UseRealTime();
    RegisterBenchmark("totals", totals)->Unit(benchmark::kMicrosecond)->UseRealTime();

    RatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                 : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);

    std::printf("ratios of median real (wall-clock) times\n");
    reporter.print_ratio("page build", "page_build", "format", 2);
    reporter.print_ratio("save", "save", "format_write", 2);
    reporter.print_ratio("save (baseline with fsync)", "save", "format_write_fsync", 2);
    reporter.print_ratio("load", "load", "parse", 2.5);
    reporter.print_time("redraw", "redraw", 10);
    reporter.print_time("totals", "totals", 1);
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident (this program, several editors): %.1f MB\n",
                usage.ru_maxrss / 1024.0);

    fs::current_path(previous);
    std::error_code ec;
    fs::remove_all(folder, ec);
    benchmark::Shutdown();
    return 0;
}
