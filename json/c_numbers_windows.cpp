#ifdef _WIN32
// Windows has no strtod_l that reads hexadecimal numbers (msvcrt's does
// not), so numbers are read with std::from_chars, which never looks at a
// locale, wrapped to read exactly what strtod reads in the "C" locale:
// leading blanks, a sign, "0x" numbers, and the infinities and zeros of
// values beyond the double range.
#include "json/c_numbers.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <limits>
#include <system_error>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c, bool hex)
{
    if (c >= '0' && c <= '9') return true;
    return hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

// The end of the number strtod reads at `first`: digits with at most one
// point, then an exponent only if its marker, an optional sign and a digit
// are all there (from_chars would take a second sign in a hex exponent).
const char* numberEnd(const char* first, bool hex)
{
    const char* p = first;
    bool point = false;
    for (; isDigit(*p, hex) || (*p == '.' && !point); ++p) {
        if (*p == '.') point = true;
    }
    const bool marker = hex ? (*p == 'p' || *p == 'P') : (*p == 'e' || *p == 'E');
    if (!marker) return p;
    const char* exponent = p + 1;
    if (*exponent == '+' || *exponent == '-') ++exponent;
    if (!isDigit(*exponent, false)) return p;
    while (isDigit(*exponent, false)) ++exponent;
    return exponent;
}

// Blanks, then a sign: the text after them, and whether the sign is minus.
const char* skipBlanksAndSign(const char* text, bool& negative)
{
    while (isBlank(*text)) ++text;
    negative = *text == '-';
    if (*text == '+' || *text == '-') ++text;
    return text;
}

// Whether a number from_chars found too large or too small for a double is
// too large: its order of magnitude (digits before the point, less the zeros
// after it, plus the exponent) is positive. Out of range means beyond 1e308
// or below 1e-324, so this rough order never errs.
bool beyondTheLargest(const char* first, const char* last, bool hex)
{
    long long order = 0;
    bool significant = false;
    bool afterPoint = false;
    const char* p = first;
    for (; p < last && (isDigit(*p, hex) || *p == '.'); ++p) {
        if (*p == '.') {
            afterPoint = true;
        } else if (*p != '0' || significant) {
            if (!significant && afterPoint) break;
            significant = true;
            if (!afterPoint) order++;
        } else if (afterPoint) {
            order--;
        }
    }
    while (p < last && (isDigit(*p, hex) || *p == '.')) ++p;
    if (p < last && (hex ? (*p == 'p' || *p == 'P') : (*p == 'e' || *p == 'E'))) {
        ++p;
        const bool negativeExponent = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        long long exponent = 0;
        for (; p < last && isDigit(*p, false); ++p) {
            if (exponent < 1000000000) exponent = exponent * 10 + (*p - '0');
        }
        order += negativeExponent ? -exponent : exponent;
    }
    return order > 0;
}

}  // namespace

double readDouble(const std::string& text)
{
    bool negative = false;
    const char* first = skipBlanksAndSign(text.c_str(), negative);
    if (*first == '+' || *first == '-') return 0.0;
    const bool hex = first[0] == '0' && (first[1] == 'x' || first[1] == 'X') &&
                     (isDigit(first[2], true) || (first[2] == '.' && isDigit(first[3], true)));
    if (hex) first += 2;
    // Infinities and NaNs are left whole to from_chars.
    const bool digits = isDigit(*first, hex) || *first == '.';
    const char* last = digits ? numberEnd(first, hex) : first + std::strlen(first);
    double value = 0.0;
    const std::from_chars_result read =
        std::from_chars(first, last, value, hex ? std::chars_format::hex : std::chars_format::general);
    if (read.ec == std::errc::invalid_argument) return 0.0;
    if (read.ec == std::errc::result_out_of_range) {
        value = beyondTheLargest(first, read.ptr, hex) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

int readInt(const std::string& text)
{
    bool negative = false;
    const char* first = skipBlanksAndSign(text.c_str(), negative);
    const char* last = first + std::strlen(first);
    unsigned long long magnitude = 0;
    const std::from_chars_result read = std::from_chars(first, last, magnitude);
    if (read.ec == std::errc::invalid_argument) return 0;
    const unsigned long long limit = negative ? 0ull - static_cast<unsigned long long>(INT_MIN) : INT_MAX;
    if (read.ec == std::errc::result_out_of_range || magnitude >= limit) return negative ? INT_MIN : INT_MAX;
    const int value = static_cast<int>(magnitude);
    return negative ? -value : value;
}

#endif
