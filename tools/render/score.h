#pragma once

#include <vector>

// One note event of a score, timed in seconds from the start of the render.
struct ScoreEvent {
    enum class Kind { keyOn, keyOff, controller };

    double seconds = 0.0;
    Kind kind = Kind::keyOn;
    int channel = 0;
    // The pitch of a key event, the controller number of a controller event.
    int number = 0;
    // The velocity of a key event, the controller value of a controller event.
    int value = 0;
};

// What the render plays: events in the order they are sent (by time, and in
// their given order at equal times), and how long the music lasts.
struct Score {
    std::vector<ScoreEvent> events;
    double lengthSeconds = 0.0;
};
