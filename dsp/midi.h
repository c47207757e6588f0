#pragma once

#include <vector>

class MapUI;

// Receiver of note and controller events. Every dated event drops its date and
// reaches the undated form with the same arguments.
class midi {
public:
    virtual ~midi() {}

    virtual MapUI* keyOn(double /*date*/, int channel, int pitch, int velocity)
    {
        return keyOn(channel, pitch, velocity);
    }
    virtual void keyOff(double /*date*/, int channel, int pitch, int velocity)
    {
        keyOff(channel, pitch, velocity);
    }
    virtual void keyPress(double /*date*/, int channel, int pitch, int pressure)
    {
        keyPress(channel, pitch, pressure);
    }
    virtual void chanPress(double /*date*/, int channel, int pressure) { chanPress(channel, pressure); }
    virtual void pitchWheel(double /*date*/, int channel, int bend) { pitchWheel(channel, bend); }
    virtual void ctrlChange(double /*date*/, int channel, int controller, int value)
    {
        ctrlChange(channel, controller, value);
    }
    virtual void ctrlChange14bits(double /*date*/, int channel, int controller, int value)
    {
        ctrlChange14bits(channel, controller, value);
    }
    virtual void progChange(double /*date*/, int channel, int program) { progChange(channel, program); }
    virtual void sysEx(double /*date*/, std::vector<unsigned char>& message) { sysEx(message); }
    virtual void startSync(double /*date*/) {}
    virtual void stopSync(double /*date*/) {}
    virtual void clock(double /*date*/) {}

    // Returns the path map of the voice that took the note, or null.
    virtual MapUI* keyOn(int channel, int pitch, int velocity) = 0;
    virtual void keyOff(int channel, int pitch, int velocity) = 0;
    virtual void keyPress(int channel, int pitch, int pressure) = 0;
    virtual void chanPress(int channel, int pressure) = 0;
    virtual void ctrlChange(int channel, int controller, int value) = 0;
    virtual void ctrlChange14bits(int channel, int controller, int value) = 0;
    virtual void pitchWheel(int channel, int bend) = 0;
    virtual void progChange(int channel, int program) = 0;
    virtual void sysEx(std::vector<unsigned char>& /*message*/) {}
};
