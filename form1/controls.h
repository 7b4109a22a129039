#pragma once
// The state of the window's controls as plain data, so that every procedure
// can run and be tested without a window on screen. Each control counts its
// changes; the Qt binding compares the count with the one it last showed and
// touches only what changed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/colours.h"

// A single-line text box or a label: its text and a change count.
class TextBox {
public:
    explicit TextBox(std::string text = {}) : text_(std::move(text)) {}
    const std::string& text() const { return text_; }
    void set_text(std::string text) {
        text_ = std::move(text);
        ++revision_;
    }
    std::uint64_t revision() const { return revision_; }

private:
    std::string text_;
    std::uint64_t revision_ = 0;
};

using Label = TextBox;

// The multi-line text panel over the board canvas. It grows by appends, so a
// page of megabytes costs the length of each line, not a copy of the whole
// text per line; the binding mirrors appends as appends.
class TextPanel {
public:
    const std::string& text() const { return text_; }
    // Replaces the whole text.
    void set_text(std::string text) {
        text_ = std::move(text);
        ++generation_;
    }
    void append(std::string_view tail) { text_.append(tail); }
    void reserve(std::size_t bytes) { text_.reserve(bytes); }

    bool visible() const { return visible_; }
    // Shown means brought to the front too: the panel then covers the board.
    void show() {
        visible_ = true;
        ++shown_;
    }
    void hide() { visible_ = false; }

    // Increases with every replacement of the whole text; between two
    // replacements the text only grows at its end.
    std::uint64_t generation() const { return generation_; }
    // Increases every time the panel is shown and brought to the front.
    std::uint64_t times_shown() const { return shown_; }

private:
    std::string text_;
    bool visible_ = false;
    std::uint64_t generation_ = 0;
    std::uint64_t shown_ = 0;
};

// A plain coloured box: the current-colour swatch and the palette.
class Swatch {
public:
    explicit Swatch(Rgb back = White) : back_(back) {}
    Rgb back() const { return back_; }
    void set_back(Rgb back) {
        back_ = back;
        ++revision_;
    }
    std::uint64_t revision() const { return revision_; }

private:
    Rgb back_;
    std::uint64_t revision_ = 0;
};

// A canvas's inner area as a retained image. It keeps what was drawn until it
// is cleared; nothing redraws it from the model. Coordinates are pixels from
// the top left corner and may be fractional; they are rounded to the nearest
// pixel, and whatever falls outside the image is clipped.
class CanvasImage {
public:
    CanvasImage(int width, int height, Rgb background = White);

    int width() const { return width_; }
    int height() const { return height_; }
    Rgb pixel(int x, int y) const;
    // 0xffRRGGBB per pixel, row by row: the layout Qt shows without a copy.
    const std::uint32_t* data() const { return pixels_.data(); }

    void clear();
    // A black line, both end points included.
    void line(double x0, double y0, double x1, double y1);
    // A box from one corner to the other: black outline on the corner
    // coordinates, inside filled. Two boxes that meet share their edge.
    void box(double x0, double y0, double x1, double y1, Rgb fill);

    std::uint64_t revision() const { return revision_; }

private:
    void put(long x, long y, std::uint32_t value);
    void fill_rect(long x0, long y0, long x1, long y1, std::uint32_t value);

    int width_, height_;
    std::uint32_t background_;
    std::vector<std::uint32_t> pixels_;
    std::uint64_t revision_ = 0;
};

// The file list: the names in the current folder that match "*.htm".
class FileList {
public:
    const std::vector<std::string>& names() const { return names_; }
    void set_names(std::vector<std::string> names) {
        names_ = std::move(names);
        selected_ = -1;
        ++revision_;
    }
    int selected() const { return selected_; }
    // The user's pick; -1 for none.
    void select(int index) { selected_ = (index >= 0 && index < int(names_.size())) ? index : -1; }
    std::uint64_t revision() const { return revision_; }

private:
    std::vector<std::string> names_;
    int selected_ = -1;
    std::uint64_t revision_ = 0;
};

// What the window toolkit does for the procedures. The default does nothing
// and counts, so that tests can see a beep or a pause for events.
class WindowOps {
public:
    virtual ~WindowOps() = default;
    // Let pending window events run (repaints and progress while a long
    // command works).
    virtual void DoEvents() { ++do_events; }
    virtual void Beep() { ++beeps; }
    virtual void BusyPointer(bool busy) { busy_now = busy; if (busy) ++busy_shown; }
    // End the program.
    virtual void End() { ++ended; }

    int do_events = 0;
    int beeps = 0;
    int busy_shown = 0;
    bool busy_now = false;
    int ended = 0;
};
