/*
 * Translates text both ways between the core's UTF-8 with CR LF and Qt's strings. The panel and
 * caption functions rework bytes in UTF-8 and leave the encoding to to_qt and from_qt, which is
 * sound because CR, LF and "&" never occur inside a multi-byte character.
 */
#include "qt/text_convert.h"

QString to_qt(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string from_qt(const QString& text) { return text.toUtf8().toStdString(); }

QString panel_to_qt(std::string_view text, bool after_cr) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    // The CR that ended the previous piece has already become a break, so this LF is its second
    // half.
    if (after_cr && !text.empty() && text[0] == '\n') i = 1;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out.push_back(c);
        }
    }
    return to_qt(out);
}

std::string panel_from_qt(const QString& text) {
    const std::string utf8 = from_qt(text);
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 16);
    for (char c : utf8) {
        if (c == '\n') out += "\r\n";
        else out.push_back(c);
    }
    return out;
}

QString caption_to_qt(std::string_view caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // "Save && &Quit" becomes "Save & Quit".
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out.push_back('&');
                ++i;
            }
            continue;
        }
        out.push_back(caption[i]);
    }
    return to_qt(out);
}
