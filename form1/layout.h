#pragma once
// Where every control of the window stands and how it looks: the one table
// the Qt binding builds the window from.

#include <string_view>
#include <vector>

#include "form1/controls.h"

enum class ControlKind { Label, Canvas, TextBox, Panel, Button, Swatch, FileList };

struct FontSpec {
    std::string_view family;  // empty: the window's ordinary font
    double points = 0;
    bool bold = false;
};

struct ControlSpec {
    std::string_view name;  // "Text4", "Picture4(3)"
    ControlKind kind;
    int left, top, width, height;  // pixels of the client area
    int tab;                       // place in the keyboard focus order
    std::string_view caption;      // button or label caption, initial text
    FontSpec font;
    bool centred = false;
    bool locked = false;
};

// Client area of the window, in pixels.
constexpr int window_width = 611;
constexpr int window_height = 410;
// Canvases and swatches have a sunken border of this many pixels.
constexpr int canvas_border = 2;

constexpr std::string_view window_title = "Tavrel's Solver Help";

const std::vector<ControlSpec>& control_layout();
const ControlSpec& control_named(std::string_view name);
