#include "params/sensor_tie.h"

#include <cctype>
#include <locale>
#include <sstream>

namespace {

bool isDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The length of the longest number at the start of `text`: a sign, digits
// with at most one decimal point, and an exponent only where digits follow
// its "e". 0 when the text does not start with a number.
size_t numberLength(const std::string& text)
{
    size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) at++;
    size_t digits = 0;
    while (at < text.size() && isDigit(text[at])) at++, digits++;
    if (at < text.size() && text[at] == '.') {
        at++;
        while (at < text.size() && isDigit(text[at])) at++, digits++;
    }
    if (digits == 0) return 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) exponent++;
        if (exponent < text.size() && isDigit(text[exponent])) {
            while (exponent < text.size() && isDigit(text[exponent])) exponent++;
            at = exponent;
        }
    }
    return at;
}

// A stream that reads numbers with "." as the decimal point. The classic
// locale is set on this stream only: the host's own locale (which may use a
// decimal comma) is neither used nor changed.
void useClassicNumbers(std::istringstream& in, const std::string& text)
{
    in.imbue(std::locale::classic());
    in.str(text);
}

}  // namespace

bool parseSensorTie(const std::string& text, SensorTie& tie)
{
    std::istringstream in;
    useClassicNumbers(in, text);
    SensorTie read;
    if (!(in >> read.axis >> read.curve >> read.sensorMin >> read.sensorMid >> std::ws)) return false;
    // The fifth number ends where a number can end, so that whatever follows
    // it ("1x", "2east", "1e") is ignored.
    std::string rest;
    std::getline(in, rest, '\0');
    const size_t length = numberLength(rest);
    if (length == 0) return false;
    std::istringstream last;
    useClassicNumbers(last, rest.substr(0, length));
    if (!(last >> read.sensorMax)) return false;

    bool valid = read.axis >= 0 && read.axis <= 2 && read.curve >= 0 && read.curve <= 3 &&
                 read.sensorMin < read.sensorMax && read.sensorMin <= read.sensorMid &&
                 read.sensorMid <= read.sensorMax;
    if (valid) tie = read;
    return valid;
}
