#ifdef _WIN32
// Windows has no strtod_l that reads hexadecimal numbers (msvcrt's does
// not), so numbers are read with std::from_chars, which never looks at a
// locale, wrapped to read exactly what strtod reads in the "C" locale:
// leading blanks, a sign, "0x" numbers, and the infinities and zeros of
// values beyond the double range. Where the C++ library reads no
// floating-point numbers with from_chars (ZELVO_NO_FLOAT_FROM_CHARS: the
// libc++ of the Windows ARM64 build), msvcrt's _strtod_l in its "C" locale
// reads the decimal numbers, and the hexadecimal ones are read here.
#include "json/c_numbers.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#ifdef ZELVO_NO_FLOAT_FROM_CHARS
#include <locale.h>
#include <stdlib.h>
#endif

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

#ifdef ZELVO_NO_FLOAT_FROM_CHARS
unsigned hexValue(char c)
{
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    return static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

// A hexadecimal number from first (after "0x") to last, rounded to the
// nearest double, ties to even: the leading 64 bits are kept, the digits
// beyond them only as whether any is nonzero.
double readHexNumber(const char* first, const char* last)
{
    std::uint64_t mantissa = 0;
    bool dropped = false;
    long long exponent = 0;
    bool point = false;
    const char* p = first;
    for (; p < last && (isDigit(*p, true) || *p == '.'); ++p) {
        if (*p == '.') {
            point = true;
        } else if (mantissa >> 60 == 0) {
            mantissa = mantissa << 4 | hexValue(*p);
            if (point) exponent -= 4;
        } else {
            dropped = dropped || *p != '0';
            if (!point) exponent += 4;
        }
    }
    if (p < last) {  // numberEnd only leaves a whole exponent: "p", a sign, digits
        ++p;
        const bool negativeExponent = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        long long written = 0;
        for (; p < last; ++p) {
            if (written < 1000000000) written = written * 10 + (*p - '0');
        }
        exponent += negativeExponent ? -written : written;
    }
    if (mantissa == 0) return 0.0;
    while (mantissa >> 63 == 0) {
        mantissa <<= 1;
        --exponent;
    }
    // The value is mantissa * 2^exponent with the mantissa's top bit set, so
    // its binary order is exponent + 63.
    const long long order = exponent + 63;
    if (order > 1024) return std::numeric_limits<double>::infinity();
    if (order < -1075) return 0.0;  // below half the smallest subnormal
    // Bits dropped to keep a double's 53, or fewer below the normal range,
    // where every result is a multiple of 2^-1074.
    const int drop = order < -1022 ? 11 + static_cast<int>(-1022 - order) : 11;
    const std::uint64_t kept = drop == 64 ? 0 : mantissa >> drop;
    const std::uint64_t rest = drop == 64 ? mantissa : mantissa & ((std::uint64_t{1} << drop) - 1);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    const bool up = rest > half || (rest == half && (dropped || (kept & 1) != 0));
    // Exact: at most 2^53 times a power of two, or infinity beyond the range.
    return std::ldexp(static_cast<double>(kept + (up ? 1 : 0)), static_cast<int>(exponent + drop));
}

bool startsWithWord(const char* text, const char* word)
{
    for (; *word; ++text, ++word) {
        if ((*text | 0x20) != *word) return false;
    }
    return true;
}

// The "C" locale, made once and never freed: only handed to _strtod_l.
_locale_t cLocale()
{
    static const _locale_t locale = _create_locale(LC_NUMERIC, "C");
    return locale;
}
#else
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

#endif

}  // namespace

double readDouble(const std::string& text)
{
    bool negative = false;
    const char* first = skipBlanksAndSign(text.c_str(), negative);
    if (*first == '+' || *first == '-') return 0.0;
    const bool hex = first[0] == '0' && (first[1] == 'x' || first[1] == 'X') &&
                     (isDigit(first[2], true) || (first[2] == '.' && isDigit(first[3], true)));
    if (hex) first += 2;
#ifdef ZELVO_NO_FLOAT_FROM_CHARS
    double value = 0.0;
    if (startsWithWord(first, "inf")) {
        value = std::numeric_limits<double>::infinity();
    } else if (startsWithWord(first, "nan")) {
        value = std::numeric_limits<double>::quiet_NaN();
    } else if (hex) {
        value = readHexNumber(first, numberEnd(first, true));
    } else if (isDigit(*first, false) || *first == '.') {
        // Only the number itself: msvcrt would also take "d" as an exponent.
        value = _strtod_l(std::string(first, numberEnd(first, false)).c_str(), nullptr, cLocale());
    } else {
        return 0.0;  // no number, so no sign either
    }
    return negative ? -value : value;
#else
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
#endif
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
