/*
 * Builds page text by plain concatenation: the line builders' results, joined into lists by the
 * vector helper, go between a constant head and tail.
 */
#include "support/pages.h"

namespace {

const std::string page_head =
    "<HTML>\r\n"
    "<BODY>\r\n"
    "<center><p><b><font SIZE=+2>Quorvane</font></b><br><i>(with a little help from "
    "Ostelmir)</i></p>\r\n"
    "<P><HR>\r\n"
    "\r\n"
    "<APPLET CODE=\"Tessarin.class\" archive=\"vandrel.jar\" WIDTH=400 HEIGHT=300 "
    "ALIGN=bottom>\r\n"
    "\r\n";
// Opens with its own CR LF, so a blank line follows the last parameter line.
const std::string page_tail = "\r\n<HR></P></center>\r\n</BODY>\r\n</HTML>\r\n";

}  // namespace

std::string page_of(const std::vector<std::string>& parameter_lines) {
    std::string page = page_head;
    // Each line gets its CR LF here, so callers pass lines without one.
    for (const std::string& line : parameter_lines) page.append(line).append("\r\n");
    return page + page_tail;
}

std::string holes_line(const std::string& list) {
    return "<PARAM NAME=Holes VALUE=\"" + list + "\">";
}

// The name is quoted here, unlike Holes; the list goes in verbatim, unescaped.
std::string piece_line(int p, const std::string& list) {
    return "<PARAM NAME=\"Piece" + std::to_string(p) + "\" VALUE=\"" + list + "\">";
}

// Taking the first list by value leaves the caller's own unchanged.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
