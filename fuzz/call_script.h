#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/float_bits.h"

// A sequence of entry-point calls on one or two contexts, as bytes: the C
// interface fuzzer reads it, the corpus generator writes it. Every byte string
// is a valid script (missing bytes read as zero), and the sizes it can ask for
// are bounded so that no script exhausts memory; the fuzzer bounds the work
// of a whole script.
namespace call_script {

enum Op : uint8_t {
    Init = 0,
    Process,
    SetParameter,
    GetParameter,
    GetRange,
    KeyOn,
    KeyOff,
    CtrlChange,
    AllNotesOff,
    Queries,
    Recreate,
    Panic,
    OpCount
};

// Process flags.
constexpr uint8_t kInPlace = 1;
constexpr uint8_t kNullInput = 2;
constexpr uint8_t kNullOutput = 4;
constexpr uint8_t kWildInput = 8;

constexpr int kMaxFrames = 9000;
constexpr int kShortBlock = 300;
constexpr int kMaxChannels = 16;
constexpr int kMaxVoices = 9;
constexpr size_t kMaxCalls = 512;

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data(data), size(size) {}

    bool done() const { return at >= size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint16_t u16() { return static_cast<uint16_t>(byte() | (byte() << 8)); }
    int32_t i32()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; i++) value |= static_cast<uint32_t>(byte()) << (8 * i);
        int32_t result;
        std::memcpy(&result, &value, sizeof result);
        return result;
    }
    float f32()
    {
        const int32_t bits = i32();
        uint32_t pattern;
        std::memcpy(&pattern, &bits, sizeof pattern);
        return floatFromBits(pattern);
    }

    // -1..8192 as written, 65536 for 0xFFFF, and from any other value a
    // short block (-1..kShortBlock), as most hosts use: random bytes ask for
    // short blocks far more often than for long ones.
    int blockSize()
    {
        const uint16_t raw = u16();
        if (raw == 0xFFFF) return 65536;
        return raw <= 8193 ? raw - 1 : static_cast<int>(raw % (kShortBlock + 2)) - 1;
    }
    int voices() { return static_cast<int>(byte() % (kMaxVoices + 3)) - 2; }
    // 0..kMaxFrames as written, and from any larger value 0..kShortBlock.
    int frames()
    {
        const uint16_t raw = u16();
        return raw <= kMaxFrames ? raw : static_cast<int>(raw % (kShortBlock + 1));
    }
    int channels() { return byte() % (kMaxChannels + 1); }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

class Writer {
public:
    std::vector<uint8_t> bytes;

    void byte(uint8_t value) { bytes.push_back(value); }
    void u16(uint16_t value)
    {
        byte(static_cast<uint8_t>(value));
        byte(static_cast<uint8_t>(value >> 8));
    }
    void i32(int32_t value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 4; i++) byte(static_cast<uint8_t>(bits >> (8 * i)));
    }
    void f32(float value)
    {
        const uint32_t pattern = floatBits(value);
        int32_t bits;
        std::memcpy(&bits, &pattern, sizeof bits);
        i32(bits);
    }

    // The header: one or two contexts with their block sizes and voice counts.
    void contexts(int count) { byte(static_cast<uint8_t>(count - 1)); }
    void context(int blockSize, int voices)
    {
        u16(blockSize == 65536 ? 0xFFFF : static_cast<uint16_t>(blockSize + 1));
        byte(static_cast<uint8_t>(voices + 2));
    }

    void op(Op op, int target) { byte(static_cast<uint8_t>(op * 2 + (target & 1))); }
    void init(int target, int rate)
    {
        op(Init, target);
        i32(rate);
    }
    void process(int target, int frames, int channels, uint8_t flags)
    {
        op(Process, target);
        u16(static_cast<uint16_t>(frames));
        byte(static_cast<uint8_t>(channels));
        byte(flags);
    }
    void setParameter(int target, int index, float value)
    {
        op(SetParameter, target);
        i32(index);
        f32(value);
    }
    void keyOn(int target, int channel, int pitch, int velocity)
    {
        op(KeyOn, target);
        i32(channel);
        i32(pitch);
        i32(velocity);
    }
    void keyOff(int target, int channel, int pitch, int velocity)
    {
        op(KeyOff, target);
        i32(channel);
        i32(pitch);
        i32(velocity);
    }
    void ctrlChange(int target, int channel, int controller, int value)
    {
        op(CtrlChange, target);
        i32(channel);
        i32(controller);
        i32(value);
    }
    void allNotesOff(int target, bool hard)
    {
        op(AllNotesOff, target);
        byte(hard ? 1 : 0);
    }
    void panic(int target) { op(Panic, target); }
    void recreate(int target, int blockSize, int voices)
    {
        op(Recreate, target);
        context(blockSize, voices);
    }
};

}  // namespace call_script
