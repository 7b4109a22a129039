#pragma once
// Reading and writing numbers as text, and rounding them into the whole-number
// types the grids and the piece table store. Pure functions, no state.

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/failure.h"

// The leading number of a text: blanks, an optional sign, digits with at most
// one point. 0 when there is no digit; never fails. No exponents, no radix
// prefixes: "1e3" reads as 1, "&H10" as 0.
double Numero_Da_Testo(std::string_view text);

// The number in decimal with one leading blank when it is 0 or more, a "-"
// when it is negative. Fractions use the shortest digits that read back to the
// same value, with a leading zero below 1, and never an exponent.
std::string Testo_Con_Spazio(double number);

// Testo_Con_Spazio without its blanks: the text of every number the program
// writes into a field or a file (the totals' captions use caption_number).
std::string Testo_Numero(double number);

// The number as a caption shows it to a person: like Testo_Numero, but
// rounded to 15 significant digits, the most a double always holds exactly,
// so that 1.1 x 3 reads 3.3 and not 3.3000000000000003.
std::string caption_number(double number);

// Appends Testo_Numero(number) to out without a temporary: the writers' fast
// path. The whole-number overload gives the same text for a whole value.
void append_number(std::string& out, double number);
void append_whole(std::string& out, long long number);
template <std::integral Int>
void append_number(std::string& out, Int number) {
    append_whole(out, static_cast<long long>(number));
}

// Nearest whole number, halves to the even neighbour whatever the floating
// point rounding mode. Throws OverflowError when the result does not fit.
std::int16_t Arrotonda_Intero(double number);
std::int32_t Arrotonda_Lungo(double number);
std::uint8_t Arrotonda_Byte(double number);

// The largest whole number not above the argument.
double Parte_Intera(double number);
