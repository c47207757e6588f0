#pragma once

// Translates one control's value between its interface scale (a position in a
// fixed interval, 0..1 in the parameter table) and the value its zone holds.
class ValueConverter {
public:
    virtual ~ValueConverter() {}
    virtual double ui2zelvo(double x) = 0;
    virtual double zelvo2ui(double x) = 0;
};
