#pragma once

// Note states a voice holds besides a pitch (0 or more).
constexpr int kVoiceFree = -1;       // idle: handed out before any other voice
constexpr int kVoiceReleasing = -2;  // key released, still sounding until silent
// The allocator's answer when it has no voice; never stored as a note state.
constexpr int kVoiceUnavailable = -3;
