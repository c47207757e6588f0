/*
 * Builds a MIDI file in memory with libsmf and writes it to disk on request. One smf object, made
 * by the constructor and freed by the destructor, collects the events. The event methods pack
 * their arguments into raw MIDI bytes and pass them to a shared helper, which finds the track by
 * number, so a track must be added before its events. Saving comes after the last event.
 */
#include "midi_writer.h"

#include <smf.h>

#include <gtest/gtest.h>

MidiWriter::MidiWriter(int ppqn) : smf(smf_new())
{
    EXPECT_EQ(smf_set_ppqn(smf, ppqn), 0);
}

MidiWriter::~MidiWriter()
{
    smf_delete(smf);
}

int MidiWriter::addTrack()
{
    smf_track_t* track = smf_track_new();
    smf_add_track(smf, track);
    return track->track_number;
}

void MidiWriter::add(int track, int pulses, const std::vector<unsigned char>& bytes)
{
    // A local copy, because libsmf takes a pointer to non-const data.
    std::vector<unsigned char> message = bytes;
    smf_event_t* event = smf_event_new_from_pointer(message.data(), static_cast<int>(message.size()));
    ASSERT_NE(event, nullptr);
    smf_track_add_event_pulses(smf_get_track_by_number(smf, track), event, pulses);
}

void MidiWriter::tempo(int track, int pulses, int microsecondsPerQuarter)
{
    // A tempo meta event carries the time as three bytes, highest first: 500000 is 0x07A120 and
    // goes out as 07 A1 20. Values above 0xFFFFFF do not fit.
    add(track, pulses,
        {0xFF, 0x51, 0x03, static_cast<unsigned char>(microsecondsPerQuarter >> 16),
         static_cast<unsigned char>(microsecondsPerQuarter >> 8), static_cast<unsigned char>(microsecondsPerQuarter)});
}

void MidiWriter::noteOn(int track, int pulses, int channel, int pitch, int velocity)
{
    // The channel counts from 0 to 15 and fills the low four bits of the status byte: channel 2
    // gives 0x92.
    add(track, pulses,
        {static_cast<unsigned char>(0x90 | channel), static_cast<unsigned char>(pitch),
         static_cast<unsigned char>(velocity)});
}

void MidiWriter::noteOff(int track, int pulses, int channel, int pitch)
{
    add(track, pulses, {static_cast<unsigned char>(0x80 | channel), static_cast<unsigned char>(pitch), 64});
}

void MidiWriter::controller(int track, int pulses, int channel, int number, int value)
{
    add(track, pulses,
        {static_cast<unsigned char>(0xB0 | channel), static_cast<unsigned char>(number),
         static_cast<unsigned char>(value)});
}

void MidiWriter::save(const std::string& path)
{
    ASSERT_EQ(smf_save(smf, path.c_str()), 0) << path;
}
