/*
 * Keeps a reader informed during a long search without flooding the output. update() asks due()
 * before it formats anything, while show() prints whatever it is given, and shown_ remembers the
 * width on the terminal so that a later line or erase() can blank it out.
 */
#include "cli/progress_line.h"

namespace {

constexpr std::chrono::seconds Interval{1};

}  // namespace

std::string short_count(std::uint64_t n) {
    static const char* const suffixes[] = {"", "k", "M", "G", "T", "P", "E"};
    double v = static_cast<double>(n);
    int s = 0;
    // The bound is where "%.0f" would round up to 1000: 999600 becomes 1.0M, not 1000k. Likewise
    // 9960 is past 9.95 below and gives 10k, not 10.0k.
    while (v >= 999.5 && s < 6) {
        v /= 1000;
        ++s;
    }
    if (s == 0) return std::to_string(n);
    char text[32];
    std::snprintf(text, sizeof text, v < 9.95 ? "%.1f%s" : "%.0f%s", v, suffixes[s]);
    return text;
}

ProgressLine::ProgressLine(std::FILE* out, bool terminal)
    : out_(out), terminal_(terminal), start_(Clock::now()), next_(start_ + Interval) {}

void ProgressLine::update(const solver::Progress& progress) {
    if (!due()) return;
    show("searching... " + progress.solutions.str() + " found, " +
         short_count(progress.nodes) + " nodes");
}

bool ProgressLine::due() {
    const Clock::time_point now = Clock::now();
    if (now < next_) return false;
    next_ = now + Interval;
    return true;
}

void ProgressLine::show(const std::string& line) {
    if (!terminal_) {
        std::fprintf(out_, "%s\n", line.c_str());
        return;
    }
    // Blanks over the rest of a longer line before.
    const std::size_t pad = shown_ > line.size() ? shown_ - line.size() : 0;
    std::fprintf(out_, "\r%s%*s", line.c_str(), static_cast<int>(pad), "");
    std::fflush(out_);
    shown_ = line.size();
}

void ProgressLine::erase() {
    // Stays 0 when the output is not a terminal, so nothing is erased there.
    if (shown_ == 0) return;
    std::fprintf(out_, "\r%*s\r", static_cast<int>(shown_), "");
    std::fflush(out_);
    shown_ = 0;
}

std::chrono::duration<double> ProgressLine::elapsed() const { return Clock::now() - start_; }
