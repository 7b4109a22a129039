#include "model/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

double Numero_Da_Testo(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t start = i;
    bool point = false;
    bool digit = false;
    // The digits as a whole number, as they come; it wraps past 19 digits,
    // and is used only for 15 or fewer.
    std::uint64_t whole = 0;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digit = true;
            whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digit) return 0.0;

    // Short whole numbers, nearly every number of a page, are exact in a
    // double: no rounding to get right, so no general conversion needed.
    if (!point && i - start <= 15) {
        const double value = static_cast<double>(static_cast<std::int64_t>(whole));
        return negative ? -value : value;
    }

    double value = 0.0;
    // from_chars rounds correctly however many digits there are; a value too
    // large for a double saturates instead of failing, since reading never fails.
    const auto result = std::from_chars(text.data() + start, text.data() + i, value,
                                        std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large saturates; too small (0.000…0001 beyond the subnormals) is 0.
        bool nonzero_before_point = false;
        for (std::size_t k = start; k < i && text[k] != '.'; ++k)
            if (text[k] != '0') nonzero_before_point = true;
        value = nonzero_before_point ? std::numeric_limits<double>::max() : 0.0;
    }
    return negative ? -value : value;
}

void append_whole(std::string& out, long long number) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

void append_number(std::string& out, double number) {
    // Whole values, by far the most common, skip the floating point formatter;
    // this also writes -0 as "0".
    if (number > -1e15 && number < 1e15 && number == std::floor(number)) {
        append_whole(out, static_cast<long long>(number));
        return;
    }
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number,
                                   std::chars_format::fixed);
    if (ec != std::errc()) {  // cannot happen for finite doubles; keep the text sane
        out += "0";
        return;
    }
    out.append(buffer, end);
}

std::string Testo_Numero(double number) {
    std::string text;
    append_number(text, number);
    return text;
}

std::string Testo_Con_Spazio(double number) {
    std::string text;
    if (!(number < 0.0)) text.push_back(' ');
    append_number(text, number);
    return text;
}

std::string caption_number(double number) {
    if (!std::isfinite(number) || number == std::floor(number)) return Testo_Numero(number);
    // d.dddddddddddddde±x: the 15 digits, then where the point goes.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, number,
                                   std::chars_format::scientific, 14).ptr;
    const std::string_view text(buffer, end);
    const bool negative = text[0] == '-';
    const std::size_t mantissa = negative ? 1 : 0, e = text.find('e');
    std::string digits;
    for (std::size_t k = mantissa; k < e; ++k)
        if (text[k] != '.') digits += text[k];
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    std::string out = negative ? "-" : "";
    if (exponent < 0) {
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
        out += digits + std::string(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
               digits.substr(static_cast<std::size_t>(exponent) + 1);
    }
    if (out.find('.') != std::string::npos) {
        out.erase(out.find_last_not_of('0') + 1);
        if (out.back() == '.') out.pop_back();
    }
    return out == "-0" ? "0" : out;
}

namespace {

// Halves to even by exact comparisons only: f + 0.5 is representable for every
// f that can still carry a fraction, so no result depends on the rounding mode.
double nearest_even(double v) {
    const double f = std::floor(v);
    const double half = f + 0.5;
    if (v < half) return f;
    if (v > half) return f + 1.0;
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

template <typename Int>
Int round_into(double v, double low, double high, const char* what) {
    // A whole number in range, what every page holds, is its own nearest.
    if (v >= low && v <= high) {
        const Int whole = static_cast<Int>(v);
        if (whole == v) return whole;
    }
    if (!std::isfinite(v)) throw OverflowError(std::string(what) + ": overflow");
    const double r = nearest_even(v);
    if (r < low || r > high) throw OverflowError(std::string(what) + ": overflow");
    return static_cast<Int>(r);
}

}  // namespace

std::int16_t Arrotonda_Intero(double number) {
    return round_into<std::int16_t>(number, -32768.0, 32767.0, "Arrotonda_Intero");
}

std::int32_t Arrotonda_Lungo(double number) {
    return round_into<std::int32_t>(number, -2147483648.0, 2147483647.0, "Arrotonda_Lungo");
}

std::uint8_t Arrotonda_Byte(double number) {
    return round_into<std::uint8_t>(number, 0.0, 255.0, "Arrotonda_Byte");
}

double Parte_Intera(double number) { return std::floor(number); }
