#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Composes FastTracker 2 extended modules (.xm) from a song description: a few
// instruments with one 16-bit sample each, patterns of cells, an order list.

// One cell of a pattern. Zero fields are left out of the packed pattern.
struct XmCell {
    uint8_t note = 0;        // 0 none, 1 (C-0) to 96 (B-7), kXmKeyOff
    uint8_t instrument = 0;  // 0 none, else the instrument's number from 1
    uint8_t volume = 0;      // volume column: 0 none, 0x10 to 0x50 sets volume 0 to 64
    uint8_t effect = 0;      // effect letter as its number (0 to 35)
    uint8_t parameter = 0;
};

inline constexpr uint8_t kXmKeyOff = 97;

// The note number of a semitone (0 = C to 11 = B) in an octave (0 to 7). A sample
// plays at its own rate of 8,363 Hz on C-4.
constexpr uint8_t xmNote(int octave, int semitone) {
    return static_cast<uint8_t>(1 + 12 * octave + semitone);
}

struct XmPattern {
    XmPattern(int rowCount, int channelCount)
        : rows(rowCount),
          channels(channelCount),
          cells(static_cast<size_t>(rowCount > 0 && channelCount > 0 ? rowCount * channelCount
                                                                     : 0)) {}
    XmCell& at(int row, int channel) {
        return cells[static_cast<size_t>(row * channels + channel)];
    }

    int rows;                   // 1 to 256
    int channels;               // at most the song's; the song's other channels stay empty
    std::vector<XmCell> cells;  // rows x channels, row by row
};

enum class XmLoop : uint8_t { None = 0, Forward = 1, PingPong = 2 };

struct XmSample {
    std::string name;
    std::vector<int16_t> data;  // signed 16-bit frames, mono
    XmLoop loop = XmLoop::None;
    uint32_t loopStart = 0;   // in frames
    uint32_t loopLength = 0;  // in frames
    uint8_t volume = 64;      // 0 to 64
    int8_t finetune = 0;      // -128 to 127 (1/128 of a semitone)
    uint8_t panning = 128;
    int8_t relativeNote = 0;  // semitones added to every note
};

struct XmEnvelopePoint {
    uint16_t tick = 0;
    uint16_t value = 64;  // 0 to 64
};

struct XmInstrument {
    std::string name;
    XmSample sample;
    std::vector<XmEnvelopePoint> volumeEnvelope;  // at most 12 points; empty: none
    int sustainPoint = -1;                        // index into the envelope, -1: none
    uint16_t fadeout = 0;                         // volume lost per tick after key off
};

struct XmSong {
    std::string name;
    std::string tracker = "zptool";
    int channels = 4;  // 1 to 32
    int speed = 6;     // ticks per row, 1 to 31
    int bpm = 125;     // 32 to 255
    int restartPosition = 0;
    bool linearFrequencies = true;
    std::vector<uint8_t> order;  // pattern numbers, 1 to 256 entries
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;  // at most 128
};

// The module's bytes; empty when the description breaks one of the limits above
// (a cell's instrument beyond the list, an order entry without a pattern, a loop
// outside its sample, ...).
std::vector<uint8_t> writeXm(const XmSong& song);

enum class Waveform { Sine, Square, Saw, Triangle, Noise };

// A looping sample of `periods` periods of `periodFrames` frames each; on C-4 it
// sounds at 8,363 / periodFrames Hz (32 frames: close to middle C).
XmSample makeWaveSample(Waveform wave, int periodFrames = 32, int periods = 8,
                        int16_t amplitude = 12000);
