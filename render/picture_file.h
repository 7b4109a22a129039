#pragma once
// A scene written as an SVG, PNG or PDF file through the all-or-nothing
// writer: the old file stays as it was unless the new one is complete on the
// disk. Each is drawn as it is written (a row of the sheet, a band of pixels
// or a page at a time), so the memory it takes does not grow with the number
// of tilings.
//
// The SVG is for drawing programs and cutters: each frame a <g> (class
// "tiling", "board" or "card-piece"), each placed piece one closed <path
// class="piece"> named by data-piece, each region of holes of one colour one
// <path class="hole"> filled with a hatch pattern, the grid one path of its
// own.

#include <functional>
#include <string>

#include "render/booklet.h"
#include "render/scene.h"

class FileWriter;

namespace render {

// "" when written, else why not, naming the file.
std::string write_svg(const std::string& path, const Scene& scene);
std::string write_png(const std::string& path, const Scene& scene);
std::string write_pdf(const std::string& path, const Pages& pages);

// The format a file's name ends in (any case), where it names one.
enum class PictureFormat { svg, png, pdf, unnamed };
PictureFormat format_named(const std::string& path);
const char* format_ending(PictureFormat format);
// As PNG or PDF (one page of `paper`) when the name ends so, else as SVG.
std::string write_picture(const std::string& path, const Scene& scene, Paper paper = A4);

// Why a picture (or what else `what` names) may not be written under the
// name, or "": it never takes the place of the page or its colour file, by
// any name or link.
std::string picture_refusal(const std::string& picture, const std::string& page, const std::string& colour_file,
                            const std::string& what = "a picture");

// The text as it may stand in XML text or an attribute: markup characters
// escaped, and control characters and bytes that are not UTF-8 replaced.
std::string xml_escaped(const std::string& text);

// What both writers share: opens the file, lets `write` fill it, and puts it
// in place; a Failure or a failed allocation on the way is the reason
// returned, and the file stays as it was.
std::string write_through(const std::string& path, const std::function<void(FileWriter&)>& write);

}  // namespace render
