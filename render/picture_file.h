#pragma once
// A scene written as an SVG or PNG file through the all-or-nothing writer:
// the old file stays as it was unless the new one is complete on the disk.
// Both are drawn as they are written, a row of the sheet at a time, so the
// memory they take does not grow with the number of tilings.
//
// The SVG is for drawing programs and cutters: each frame a <g> (class
// "tiling", "board" or "card-piece"), each placed piece one closed <path
// class="piece"> named by data-piece, each region of holes of one colour one
// <path class="hole"> filled with a hatch pattern, the grid one path of its
// own.

#include <functional>
#include <string>

#include "render/scene.h"

class FileWriter;

namespace render {

// "" when written, else why not, naming the file.
std::string write_svg(const std::string& path, const Scene& scene);
std::string write_png(const std::string& path, const Scene& scene);
// As PNG when the name ends in ".png" (any case), else as SVG.
std::string write_picture(const std::string& path, const Scene& scene);
bool names_png(const std::string& path);

// The text as it may stand in XML text or an attribute: markup characters
// escaped, and control characters and bytes that are not UTF-8 replaced.
std::string xml_escaped(const std::string& text);

// What both writers share: opens the file, lets `write` fill it, and puts it
// in place; a Failure or a failed allocation on the way is the reason
// returned, and the file stays as it was.
std::string write_through(const std::string& path, const std::function<void(FileWriter&)>& write);

}  // namespace render
