#pragma once

#include <string>
#include <vector>

struct smf_struct;

// A Standard MIDI File built event by event and saved with the same library
// the render host reads it with.
class MidiWriter {
public:
    // Pulses per quarter note of the file.
    explicit MidiWriter(int ppqn);
    ~MidiWriter();

    MidiWriter(const MidiWriter&) = delete;
    MidiWriter& operator=(const MidiWriter&) = delete;

    // Adds a track; events go to the track number given (from 1).
    int addTrack();
    void tempo(int track, int pulses, int microsecondsPerQuarter);
    void noteOn(int track, int pulses, int channel, int pitch, int velocity);
    void noteOff(int track, int pulses, int channel, int pitch);
    void controller(int track, int pulses, int channel, int number, int value);

    // Fails the calling test if the file cannot be written.
    void save(const std::string& path);

private:
    void add(int track, int pulses, const std::vector<unsigned char>& bytes);

    smf_struct* smf;
};
