/*
 * Turns the count of one part into a line of text and back, and adds such lines from several files
 * into one total. sum_parts passes what parse_part_line accepts to a single Summer, which holds
 * each line against the first one accepted and keeps the running sum. Only after the last file is
 * it asked for the total, since a missing part cannot be told before then. A line that does not
 * parse gives nullopt and is passed over, while lines that parse but do not belong together throw
 * SumError.
 */
#include "cli/parts.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "cli/page_loader.h"
#include "files/file_io.h"

namespace {

// The digits must fill the whole text: for "12x" from_chars stops at the x, so `at` is not `end`
// and the text is refused. A value beyond 64 bits is refused through `error`.
std::optional<std::uint64_t> number(std::string_view text) {
    std::uint64_t n = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, n);
    if (text.empty() || text[0] == '+' || error != std::errc{} || at != end) return std::nullopt;
    return n;
}

// On a mismatch the text stays as it was, which lets parse_part_line try an optional word and go
// on from the same place.
bool take(std::string_view& text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) return false;
    text.remove_prefix(prefix.size());
    return true;
}

// The blank itself stays in the text, so what is taken next has to begin with one, as " solutions:
// " does. Without a blank the word is all that is left.
std::string_view take_word(std::string_view& text) {
    const std::size_t blank = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, blank);
    text.remove_prefix(blank);
    return word;
}

// Where each part's line was found, to name both files of a duplicate.
struct Found {
    PartCount count;
    std::string file;
};

class Summer {
public:
    void add(const PartCount& c, const std::string& file) {
        // The first line sets the digest, the kind and the number of parts for all later ones.
        // Only with one number of parts do the indexes kept in seen_ mean the same subtrees.
        if (first_) {
            if (c.digest != first_->count.digest)
                throw SumError(first_->file + " and " + file + " are counts of different pages (" +
                               first_->count.digest + ", " + c.digest + ")");
            if (c.distinct != first_->count.distinct)
                throw SumError(first_->file + " counts " + solutions_label(first_->count.distinct) +
                               ", " + file + " " + solutions_label(c.distinct));
            if (c.part.count != first_->count.part.count)
                throw SumError(first_->file + " has part " + part_name(first_->count.part) + ", " +
                               file + " part " + part_name(c.part) + ": not one split");
        } else {
            first_ = Found{c, file};
        }
        // emplace leaves an existing entry alone, so at->second is still the file that gave this
        // part first. The throw comes before the sum, so a repeated part is not added.
        const auto [at, fresh] = seen_.emplace(c.part.index, file);
        if (!fresh)
            throw SumError("part " + part_name(c.part) + " is twice there, in " + at->second +
                           " and " + file);
        total_ += c.count;
    }

    Total total() const {
        if (!first_) throw SumError("no part line in the files");
        const std::uint64_t parts = first_->count.part.count;
        // Every part seen is one of the split's, once: the missing ones are
        // told by the number of lines, and the first few found among the
        // first numbers, whatever the number of parts.
        const std::uint64_t absent = parts - seen_.size();
        // The subtraction above cannot wrap: parse_part lets through only indexes below the count,
        // and seen_ holds each once.
        if (absent == 0) return Total{first_->count.distinct, total_};
        std::string missing;
        std::uint64_t listed = 0;
        // With parts 0 and 2 of 4 seen, absent is 2 and the loop lists 1/4 and 3/4. It stops at
        // the last one listed, so k does not run on to a huge N.
        for (std::uint64_t k = 0; listed < std::min(absent, parts_listed); ++k) {
            if (seen_.count(k)) continue;
            if (listed++ > 0) missing += ", ";
            missing += part_name(Part{k, parts});
        }
        // With 14 missing, ten are named and " and 4 more" follows.
        if (absent > parts_listed) missing += " and " + std::to_string(absent - parts_listed) + " more";
        throw SumError("missing part" + std::string(absent > 1 ? "s " : " ") + missing);
    }

private:
    static constexpr std::uint64_t parts_listed = 10;

    std::optional<Found> first_;
    std::map<std::uint64_t, std::string> seen_;
    solver::Count total_;
};

}  // namespace

std::optional<Part> parse_part(std::string_view text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::optional<std::uint64_t> k = number(text.substr(0, slash));
    const std::optional<std::uint64_t> n = number(text.substr(slash + 1));
    // K below N also rules out N = 0, as no K is below it.
    if (!k || !n || *k >= *n) return std::nullopt;
    return Part{*k, *n};
}

std::string part_name(const Part& part) {
    return std::to_string(part.index) + "/" + std::to_string(part.count);
}

std::string solutions_label(bool distinct) { return distinct ? "distinct solutions" : "solutions"; }

std::string part_line(const PartCount& c) {
    return "part " + part_name(c.part) + " " + solutions_label(c.distinct) + ": " +
           c.count.str() + " page " + c.digest;
}

std::optional<PartCount> parse_part_line(std::string_view line) {
    PartCount c;
    // A file with CR LF line ends leaves the CR here, which would otherwise count as a character
    // of the digest.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!take(line, "part ")) return std::nullopt;
    const std::optional<Part> part = parse_part(take_word(line));
    if (!part) return std::nullopt;
    c.part = *part;
    // After "part 1/4" the rest is " distinct solutions: ..." or " solutions: ..."; taking "
    // distinct" where it is there brings both to the same text for the next step.
    c.distinct = take(line, " distinct");
    if (!take(line, " solutions: ")) return std::nullopt;
    const std::optional<solver::Count> count = solver::Count::parse(take_word(line));
    if (!count || !take(line, " page ")) return std::nullopt;
    c.count = *count;
    c.digest = std::string(line);
    // The digest is all that remains of the line, so a trailing blank or a capital hex digit makes
    // it no part line.
    if (c.digest.size() != 16 || c.digest.find_first_not_of("0123456789abcdef") != std::string::npos)
        return std::nullopt;
    return c;
}

Total sum_parts(const std::vector<std::string>& files) {
    Summer sum;
    for (const std::string& file : files) {
        // Read as pages are: a regular file of bounded size, never a pipe or
        // a device that could block or never end.
        bool any = false;
        // Only Failure is caught here: a SumError thrown by add already names its files and goes
        // on to the caller unchanged.
        try {
            FieldReader in(file);
            while (!in.at_end()) {
                if (const std::optional<PartCount> c = parse_part_line(in.next_line())) {
                    sum.add(*c, file);
                    any = true;
                }
            }
        } catch (const Failure& e) {
            throw SumError(cannot_read(file, e));
        }
        // A file that gives nothing is reported by its name, rather than showing up later as a
        // missing part.
        if (!any) throw SumError(file + " holds no part line");
    }
    return sum.total();
}
