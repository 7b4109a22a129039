#pragma once
// The solver page as functions over a Puzzle: the writer builds the page's
// text, the reader takes a page apart field by field with every rule of LOAD.
// Neither knows of a window; each reports what it does to a narrow sink, and
// LOAD, "File prevew" and tilewright-solve are shells over them.

#include <cstddef>
#include <string>
#include <string_view>

#include "files/file_io.h"
#include "model/puzzle.h"

// ---- writing ----------------------------------------------------------------

// Where the page's text goes as it is built.
class PageTextSink {
public:
    virtual ~PageTextSink() = default;
    // The first chunk replaces whatever the sink held; the others append.
    virtual void start(std::string_view text) = 0;
    virtual void append(std::string_view text) = 0;
    // Room for about this many bytes more, so the text grows once.
    virtual void reserve(std::size_t) {}
    // Piece p has just been appended.
    virtual void piece_written(long) {}
    // A moment to let window events run.
    virtual void pause() {}
};

// The page for the puzzle, line by line in CR LF lines, as "File prevew"
// shows it. The width and height are written as the texts given (the fields'
// texts, not the settings); everything else comes from the puzzle.
void write_page(const Puzzle& puzzle, std::string_view width_text, std::string_view height_text,
                PageTextSink& sink);

// From the applet line to the last piece line, each ended by CR LF: the part
// of the page that LOAD and every solver read, for pages that wrap it in
// other lines. The applet element is left open.
void write_applet(const Puzzle& puzzle, std::string_view width_text, std::string_view height_text,
                  PageTextSink& sink);

// The whole page as one text (the page without a window to show it in).
std::string page_text(const Puzzle& puzzle, std::string_view width_text,
                      std::string_view height_text);

// ---- reading ----------------------------------------------------------------

// The settings the reader takes from a page, in the order it takes them.
enum class PageSetting { board_width, board_height, piece_count, piece_max_x, piece_max_y };

// What the reader reports while it reads.
class PageReadSink {
public:
    virtual ~PageReadSink() = default;
    // A trace line, its line end included; `replace` for the line that
    // replaces the trace so far.
    virtual void trace(std::string_view, bool /*replace*/) {}
    // A setting has been taken from the page and stored in the puzzle.
    virtual void setting(PageSetting, double) {}
    // A moment to let window events run.
    virtual void pause() {}
};

// Reads the page from `page` into the puzzle, which the caller has reset: the
// board size, the holes (as colour 1), the piece count and every piece row,
// and the piece grid size the pieces need.
// A member whose key is not taken keeps its value. A failure throws Failure,
// saying what could not be read, and leaves in the puzzle whatever was read
// before it.
void read_page(FieldReader& page, Puzzle& puzzle, PageReadSink& sink);

// The outcome of one key search over the page.
enum class KeySearch { taken, not_taken, stopped };

// The key search of the page reader, over `page`: at most 20
// reads, each field compared with the stop key first (when one is given),
// then with the key. `field` and `reads` are left holding the last field
// read and the number of reads made.
KeySearch Cerca_Parametro(FieldReader& page, std::string_view key, std::string_view stop_key,
                          std::string& field, int& reads);
