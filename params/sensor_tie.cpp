#include "params/sensor_tie.h"

#include <locale>
#include <sstream>

bool parseSensorTie(const std::string& text, SensorTie& tie)
{
    // The classic locale is set on this stream only: the host's own locale
    // (which may use a decimal comma) is neither used nor changed.
    std::istringstream in;
    in.imbue(std::locale::classic());
    in.str(text);
    SensorTie read;
    if (!(in >> read.axis >> read.curve >> read.sensorMin >> read.sensorMid >> read.sensorMax)) return false;
    bool valid = read.axis >= 0 && read.axis <= 2 && read.curve >= 0 && read.curve <= 3 &&
                 read.sensorMin < read.sensorMax && read.sensorMin <= read.sensorMid &&
                 read.sensorMid <= read.sensorMax;
    if (valid) tie = read;
    return valid;
}
