#pragma once

#include <string>

// Number texts of the JSON description always use "." as the decimal point,
// whatever locale the host process or the calling thread has set. None of
// these functions reads or changes a locale setting, so other threads of the
// host are never affected.

// As "%g" writes a double: six significant digits, fixed or exponent form.
std::string formatNumber(double value);

// As strtod reads a text: leading blanks skipped, the longest valid prefix
// taken, 0 when the text holds no number.
double readDouble(const std::string& text);

// As atoi reads a text, except that a value beyond the int range is clamped
// to INT_MIN or INT_MAX instead of being undefined.
int readInt(const std::string& text);

// double to float with the rounding of the hardware conversion; values beyond
// the float range become infinities instead of being undefined.
float toFloat(double value);
