#include "json/c_numbers.h"

#include <climits>
#include <limits>

#ifndef _WIN32
// Windows reads numbers in c_numbers_windows.cpp.
#include <locale.h>
#ifdef __APPLE__
#include <xlocale.h>  // strtod_l and strtol_l
#endif
#include <new>
#include <stdlib.h>

namespace {

// The "C" locale, made once and never freed: it is only handed to the
// explicit-locale conversions and never installed in any thread.
locale_t makeCLocale()
{
    const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) throw std::bad_alloc();
    return locale;
}

locale_t cLocale()
{
    static const locale_t locale = makeCLocale();
    return locale;
}

}  // namespace

double readDouble(const std::string& text)
{
    return strtod_l(text.c_str(), nullptr, cLocale());
}

int readInt(const std::string& text)
{
    const long value = strtol_l(text.c_str(), nullptr, 10, cLocale());
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}
#endif

float toFloat(double value)
{
    // Half an ulp above the largest float: from there on round-to-nearest
    // gives infinity.
    constexpr double overflow = 0x1.ffffffp127;
    if (value >= overflow) return std::numeric_limits<float>::infinity();
    if (value <= -overflow) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}
