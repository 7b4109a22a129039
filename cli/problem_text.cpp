/*
 * Writes a problem as blank-separated numbers, reads it back, and hashes text into a short digest.
 * Writer and reader share no table of fields, so the order of the put calls and that of the next
 * calls must be changed together. count_digest hashes the same text, so a change of the format
 * also changes the digests of all counts.
 */
#include "cli/problem_text.h"

#include <charconv>
#include <cstdio>

namespace {

// The blank follows every number, the last one too, which is why done() skips blanks before it
// looks for the end.
void put(std::string& text, long long n) {
    text += std::to_string(n);
    text += ' ';
}

class Numbers {
public:
    explicit Numbers(std::string_view text) : text_(text) {}

    // The next number, which must lie in [low, high].
    long long next(long long low, long long high) {
        while (at_ < text_.size() && text_[at_] == ' ') ++at_;
        // At the end of the text from_chars finds no digit and sets `error`, so a text cut short
        // is reported as a bad number at its length.
        long long n = 0;
        const char* begin = text_.data() + at_;
        const auto [end, error] = std::from_chars(begin, text_.data() + text_.size(), n);
        if (error != std::errc{} || n < low || n > high)
            throw ProblemTextError("not a puzzle's text: a bad number at byte " + std::to_string(at_));
        at_ += static_cast<std::size_t>(end - begin);
        return n;
    }

    bool done() {
        while (at_ < text_.size() && text_[at_] == ' ') ++at_;
        return at_ == text_.size();
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// Far above anything a page holds, low enough that no product overflows.
constexpr long long Most = 1 << 24;

}  // namespace

// A board of 2 by 1 open cells and one piece with id, R&R and copies 1 and the cell 0,0 gives "2 1
// 2 1 1 1 1 1 1 1 0 0 ". Each list is preceded by its length.
std::string problem_text(const solver::Problem& problem) {
    std::string text;
    const solver::Board& board = problem.board;
    put(text, board.width);
    put(text, board.height);
    put(text, static_cast<long long>(board.open.size()));
    for (std::uint8_t open : board.open) put(text, open != 0);
    put(text, static_cast<long long>(problem.pieces.size()));
    for (const solver::Piece& piece : problem.pieces) {
        put(text, piece.id);
        put(text, piece.rr);
        put(text, piece.copies);
        put(text, static_cast<long long>(piece.cells.size()));
        for (const Cell& c : piece.cells) {
            put(text, c.x);
            put(text, c.y);
        }
    }
    return text;
}

solver::Problem problem_from_text(std::string_view text) {
    Numbers in(text);
    solver::Problem problem;
    solver::Board& board = problem.board;
    board.width = static_cast<int>(in.next(0, Most));
    board.height = static_cast<int>(in.next(0, Most));
    // The range check in next comes before the resize, so a negative length cannot turn into a
    // huge size.
    board.open.resize(static_cast<std::size_t>(in.next(0, Most)));
    for (std::uint8_t& open : board.open) open = static_cast<std::uint8_t>(in.next(0, 1));
    problem.pieces.resize(static_cast<std::size_t>(in.next(0, Most)));
    for (solver::Piece& piece : problem.pieces) {
        piece.id = static_cast<int>(in.next(-Most, Most));
        piece.rr = static_cast<int>(in.next(-Most, Most));
        piece.copies = static_cast<int>(in.next(-Most, Most));
        piece.cells.resize(static_cast<std::size_t>(in.next(0, Most)));
        for (Cell& c : piece.cells) {
            c.x = static_cast<int>(in.next(-Most, Most));
            c.y = static_cast<int>(in.next(-Most, Most));
        }
    }
    if (!in.done()) throw ProblemTextError("not a puzzle's text: more after its last piece");
    return problem;
}

// The word "subtrees" and the number go after the puzzle, so the same puzzle split otherwise
// hashes a different text.
std::string count_digest(const solver::Problem& problem, std::uint64_t subtrees) {
    return text_digest(problem_text(problem) + "subtrees " + std::to_string(subtrees));
}

std::string text_digest(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    // The bytes are taken as unsigned: a negative char would be sign-extended and change the upper
    // bits of the hash. The product wraps modulo 2^64, as FNV-1a needs.
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3u;
    }
    char hex[17];
    // The leading zeros are kept, because parse_part_line accepts only a digest of exactly 16
    // digits.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}
