#pragma once
// Between the core's texts (UTF-8 bytes, CR LF line ends) and Qt's strings.

#include <QString>
#include <string>
#include <string_view>

QString to_qt(std::string_view utf8);
std::string from_qt(const QString& text);

// A panel text for the widget: every CR LF, lone CR or lone LF becomes one
// line break. after_cr says the text before this piece ended in CR, so that a
// CR LF split across two appends still makes one break.
QString panel_to_qt(std::string_view text, bool after_cr);
// The widget's text back in the core's form, lines ended by CR LF.
std::string panel_from_qt(const QString& text);

// A caption as a label shows it: "&&" is one ampersand, a lone "&" marks an
// access key and is not shown.
QString caption_to_qt(std::string_view caption);
