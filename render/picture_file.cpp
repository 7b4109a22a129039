/*
 * Picks a picture's format from its file name, hands the scene to that writer, and keeps a picture
 * from replacing the page or colour file in use. The writers share write_through, which turns
 * failures into text; here an empty string means success, or no objection. xml_escaped makes any
 * bytes fit to stand in XML.
 */
#include "render/picture_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <new>

#include "files/file_io.h"

namespace render {
namespace {

bool same_file(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code missing;
    // Finds one existing file under two names, hard links included. An error here only means that
    // the names must decide.
    if (fs::equivalent(a, b, missing)) return true;
    std::error_code ec;
    // Either may not exist yet: the same place by name, links followed as
    // far as they go.
    const fs::path left = fs::weakly_canonical(fs::absolute(a, ec), ec).lexically_normal();
    const fs::path right = fs::weakly_canonical(fs::absolute(b, ec), ec).lexically_normal();
    return !ec && left == right;
}

}  // namespace

std::string picture_refusal(const std::string& picture, const std::string& page, const std::string& colour_file,
                            const std::string& what) {
    // An empty name means there is no such file to protect.
    if (!page.empty() && same_file(picture, page)) return what + " cannot be written over the page " + page;
    if (!colour_file.empty() && same_file(picture, colour_file))
        return what + " cannot be written over the colour file " + colour_file;
    return "";
}

PictureFormat format_named(const std::string& path) {
    // Keeps the substr below from starting before the text.
    if (path.size() < 4) return PictureFormat::unnamed;
    std::string end = path.substr(path.size() - 4);
    // "Card.PDF" counts as .pdf. The unsigned char matters, as tolower is undefined for negative
    // values.
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const PictureFormat format : {PictureFormat::svg, PictureFormat::png, PictureFormat::pdf})
        if (end == format_ending(format)) return format;
    return PictureFormat::unnamed;
}

const char* format_ending(PictureFormat format) {
    switch (format) {
    case PictureFormat::svg: return ".svg";
    case PictureFormat::png: return ".png";
    case PictureFormat::pdf: return ".pdf";
    case PictureFormat::unnamed: break;
    }
    return "";
}

std::string write_picture(const std::string& path, const Scene& scene, Paper paper) {
    switch (format_named(path)) {
    case PictureFormat::png: return write_png(path, scene);
    case PictureFormat::pdf: return write_pdf(path, card_pages(scene, paper));
    // A name without a known ending is written as SVG too.
    default: return write_svg(path, scene);
    }
}

std::string xml_escaped(const std::string& text) {
    const std::string replacement = "\xef\xbf\xbd";
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            // Control characters become the replacement character, tab and newline among them.
            default: out += c < 0x20 || c == 0x7f ? replacement : std::string(1, static_cast<char>(c));
            }
            ++i;
            continue;
        }
        // A well-formed sequence of 2 to 4 bytes, no overlong form, no
        // surrogate, nothing past U+10FFFF.
        const int length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 ? 2 : 0;
        // The length test also keeps the reads of text[i + k] inside the text.
        bool good = length > 0 && c <= 0xf4 && i + length <= text.size();
        // The mask keeps the lead byte's own bits: for c3 a9 it leaves 3, and 3 << 6 | 0x29 is
        // U+00E9.
        char32_t code = good ? c & (0x7f >> length) : 0;
        for (int k = 1; good && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            good = (next & 0xc0) == 0x80;
            code = (code << 6) | (next & 0x3f);
        }
        good = good && !(length == 3 && code < 0x800) && !(length == 4 && (code < 0x10000 || code > 0x10ffff)) &&
               !(code >= 0xd800 && code <= 0xdfff) && code != 0xfffe && code != 0xffff;
        if (good) {
            out.append(text, i, length);
            i += length;
        } else {
            // Only one byte is given up, so what follows is judged afresh: e2 82 41 gives two
            // replacements and then "A".
            out += replacement;
            ++i;
        }
    }
    return out;
}

// Shared by both writers: the file, and the failures that say why not.
std::string write_through(const std::string& path,
                          const std::function<void(FileWriter&)>& write) {
    try {
        FileWriter out(path);
        write(out);
        // Reached only when `write` has not thrown, so a failed drawing is never committed.
        out.commit();
        return "";
    } catch (const Failure& e) {
        // Only Failure and bad_alloc become text; other exceptions go on to the caller.
        return e.what();
    } catch (const std::bad_alloc&) {
        return "not enough memory to draw " + path;
    }
}

}  // namespace render
