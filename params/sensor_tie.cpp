#include "params/sensor_tie.h"

#include <climits>
#include <cmath>

#include "json/c_numbers.h"

// The numbers are read by rule, not with the host's C library conventions:
// "." is the decimal point whatever locale the host process or thread has
// set, hexadecimal, "inf" and "nan" are no numbers, and a value beyond the
// double or int range is refused rather than made infinite or wrapped.

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The white space of the "C" locale.
bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

void skipSpace(const std::string& text, size_t& at)
{
    while (at < text.size() && isSpace(text[at])) at++;
}

size_t skipDigits(const std::string& text, size_t at)
{
    while (at < text.size() && isDigit(text[at])) at++;
    return at;
}

// A decimal number's extent at the start of a text: a sign, digits with at
// most one decimal point, and after at least one digit an "e" or "E" with an
// optional sign and the exponent's digits.
struct DecimalExtent {
    size_t mantissaEnd = 0;
    size_t end = 0;  // where the exponent (if any) ends
    bool mantissaDigits = false;
    bool exponentMarker = false;
    bool exponentDigits = false;
};

DecimalExtent scanDecimal(const std::string& text, size_t at)
{
    DecimalExtent extent;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) at++;
    size_t end = skipDigits(text, at);
    extent.mantissaDigits = end > at;
    if (end < text.size() && text[end] == '.') {
        const size_t fraction = end + 1;
        end = skipDigits(text, fraction);
        extent.mantissaDigits = extent.mantissaDigits || end > fraction;
    }
    extent.mantissaEnd = end;
    extent.end = end;
    if (extent.mantissaDigits && end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        extent.exponentMarker = true;
        size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) exponent++;
        extent.end = skipDigits(text, exponent);
        extent.exponentDigits = extent.end > exponent;
    }
    return extent;
}

// The double of text[from, to), refused when beyond the double range.
bool readFinite(const std::string& text, size_t from, size_t to, double& value)
{
    const double read = readDouble(text.substr(from, to - from));
    if (std::isinf(read)) return false;
    value = read;
    return true;
}

// One of the first four numbers, after white space. It ends where the
// number's characters end; an exponent marker without digits makes it no
// number at all.
bool readNumber(const std::string& text, size_t& at, double& value)
{
    skipSpace(text, at);
    const DecimalExtent extent = scanDecimal(text, at);
    if (!extent.mantissaDigits || (extent.exponentMarker && !extent.exponentDigits)) return false;
    if (!readFinite(text, at, extent.end, value)) return false;
    at = extent.end;
    return true;
}

// The fifth number ends where a number can end, so that whatever follows it
// ("1x", "2east", "1e") is ignored.
bool readLastNumber(const std::string& text, size_t at, double& value)
{
    skipSpace(text, at);
    const DecimalExtent extent = scanDecimal(text, at);
    if (!extent.mantissaDigits) return false;
    return readFinite(text, at, extent.exponentDigits ? extent.end : extent.mantissaEnd, value);
}

// An axis or curve number: a sign and decimal digits, within the int range.
bool readCount(const std::string& text, size_t& at, int& value)
{
    skipSpace(text, at);
    size_t digits = at;
    const bool negative = digits < text.size() && text[digits] == '-';
    if (digits < text.size() && (text[digits] == '+' || negative)) digits++;
    const size_t end = skipDigits(text, digits);
    if (end == digits) return false;
    // Saturates just beyond the int range, which is then refused.
    constexpr long long kBeyond = 1LL << 32;
    long long magnitude = 0;
    for (size_t i = digits; i < end; i++) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > kBeyond) magnitude = kBeyond;
    }
    const long long read = negative ? -magnitude : magnitude;
    if (read < INT_MIN || read > INT_MAX) return false;
    value = static_cast<int>(read);
    at = end;
    return true;
}

}  // namespace

bool parseSensorTie(const std::string& declared, SensorTie& tie)
{
    // A host declares C strings: the text ends at its first NUL.
    const std::string text = declared.substr(0, declared.find('\0'));
    SensorTie read;
    size_t at = 0;
    if (!readCount(text, at, read.axis) || !readCount(text, at, read.curve) ||
        !readNumber(text, at, read.sensorMin) || !readNumber(text, at, read.sensorMid) ||
        !readLastNumber(text, at, read.sensorMax)) {
        return false;
    }

    bool valid = read.axis >= 0 && read.axis <= 2 && read.curve >= 0 && read.curve <= 3 &&
                 read.sensorMin < read.sensorMax && read.sensorMin <= read.sensorMid &&
                 read.sensorMid <= read.sensorMax;
    if (valid) tie = read;
    return valid;
}
