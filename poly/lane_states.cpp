/*
 * Sizes and zeroes each field's slots.
 */
#include "poly/lane_states.h"

LaneStates::LaneStates(int voices)
{
    // Rounds up: 9 voices give 2 groups, 16 slots.
    const int groups = (voices + kWidestGroup - 1) / kWidestGroup;
    for (std::vector<float>& field : fields) field.assign(static_cast<size_t>(groups) * kWidestGroup, 0.0f);
}
