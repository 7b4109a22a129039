// The number texts. The input read as text must never make
// Numero_Da_Testo fail or give anything but a finite number; its first
// eight bytes read as a double must come back from their own text:
// Numero_Da_Testo(Testo_Numero(v)) == v for every finite v, since every
// setting the editor holds is saved and loaded through that text. The
// rounding conversions either give the nearest whole number (halves to the
// even one) inside their range or throw OverflowError.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "model/numbers.h"

namespace {

void check_text_of(double v) {
    const std::string text = Testo_Numero(v);
    FUZZ_CHECK(!text.empty());
    FUZZ_CHECK(text.find_first_not_of("-0123456789.") == std::string::npos);
    FUZZ_CHECK(text.front() != '.' && text.back() != '.');
    FUZZ_CHECK(Numero_Da_Testo(text) == v);
    std::string appended = "x";
    append_number(appended, v);
    FUZZ_CHECK(appended == "x" + text);
    // The leading blank marks a number that is not negative; -0 is not.
    FUZZ_CHECK(Testo_Con_Spazio(v) == (v < 0 ? "" : " ") + text);
    if (v == std::trunc(v) && std::fabs(v) < 9e18) {
        std::string whole;
        append_number(whole, static_cast<long long>(v));
        FUZZ_CHECK(whole == text);
    }
}

template <typename Int>
void check_rounding(Int (*round)(double), double v, double low, double high) {
    const double nearest = std::nearbyint(v);  // the default mode: halves to even
    try {
        const Int r = round(v);
        FUZZ_CHECK(std::isfinite(v));
        FUZZ_CHECK(static_cast<double>(r) == nearest);
        FUZZ_CHECK(nearest >= low && nearest <= high);
    } catch (const OverflowError&) {
        FUZZ_CHECK(!std::isfinite(v) || nearest < low || nearest > high);
    }
}

void check_conversions(double v) {
    check_rounding(Arrotonda_Intero, v, -32768, 32767);
    check_rounding(Arrotonda_Lungo, v, -2147483648.0, 2147483647.0);
    check_rounding(Arrotonda_Byte, v, 0, 255);
    if (std::isfinite(v)) FUZZ_CHECK(Parte_Intera(v) == std::floor(v));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double read = Numero_Da_Testo(text);
    FUZZ_CHECK(std::isfinite(read));
    check_conversions(read);
    check_text_of(read);

    if (size >= sizeof(double)) {
        double v;
        std::memcpy(&v, data, sizeof v);
        check_conversions(v);
        if (std::isfinite(v)) check_text_of(v);
    }
    return 0;
}
