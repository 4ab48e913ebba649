/*
 * Serialises a song as a FastTracker 2 extended module in memory, and generates simple looped
 * waveforms that can serve as its samples. The whole song is validated before the first byte is
 * written, so the writing code indexes and narrows values without further checks; a rejected song
 * gives an empty vector. The header is followed by the patterns and then the instruments, each
 * with its sample data directly behind it. The format has no table of offsets: a reader finds each
 * part from the lengths before it, so every stated length must match the bytes written.
 */
#include "tools/formats/xm_writer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Appends little-endian numbers. u8 keeps only the low 8 bits, so the wider writers pass shifted
// values without masking: u16(0x1234) gives 34 12.
class ByteWriter {
  public:
    void u8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
    void u16(uint32_t v) { u8(v), u8(v >> 8); }
    void u32(uint32_t v) { u16(v), u16(v >> 16); }
    // A text padded with `pad` (or cut) to exactly `size` bytes.
    void text(const std::string& s, size_t size, char pad = 0) {
        // A text of `size` characters or more fills the field and gets no terminator.
        for (size_t i = 0; i < size; ++i) u8(static_cast<uint8_t>(i < s.size() ? s[i] : pad));
    }
    void zeros(size_t size) { bytes.insert(bytes.end(), size, 0); }
    std::vector<uint8_t> bytes;
};

constexpr uint32_t kInstrumentHeaderBytes = 263;  // as FastTracker 2 writes it
constexpr uint32_t kSampleHeaderBytes = 40;

bool valid(const XmSong& song) {
    if (song.channels < 1 || song.channels > 32) return false;
    if (song.speed < 1 || song.speed > 31 || song.bpm < 32 || song.bpm > 255) return false;
    if (song.order.empty() || song.order.size() > 256) return false;
    if (song.restartPosition < 0 || song.restartPosition >= static_cast<int>(song.order.size())) {
        return false;
    }
    if (song.patterns.empty() || song.patterns.size() > 256 || song.instruments.size() > 128) {
        return false;
    }
    for (uint8_t entry : song.order) {
        // Entries are bytes, so the limit of 256 patterns is also as many as they can address.
        if (entry >= song.patterns.size()) return false;
    }
    for (const XmPattern& pattern : song.patterns) {
        if (pattern.rows < 1 || pattern.rows > 256) return false;
        // A pattern may have fewer channels than the song; writePattern fills up the rest.
        if (pattern.channels < 1 || pattern.channels > song.channels) return false;
        // writePattern indexes the cells by row and channel without a bounds check, so the count
        // must match exactly.
        if (pattern.cells.size() != static_cast<size_t>(pattern.rows * pattern.channels)) {
            return false;
        }
        for (const XmCell& cell : pattern.cells) {
            // Instrument numbers in cells count from 1, with 0 for none, so a number equal to the
            // instrument count is still valid.
            if (cell.note > kXmKeyOff || cell.instrument > song.instruments.size()) return false;
        }
    }
    for (const XmInstrument& instrument : song.instruments) {
        const XmSample& sample = instrument.sample;
        // Lengths are written in bytes, two per frame; 2^30 frames become 2^31 bytes, which still
        // fits the 32-bit field.
        if (sample.data.size() > (uint32_t{1} << 30) || sample.volume > 64) return false;
        // The sum is taken in 64 bits, so a loop start near 2^32 cannot wrap round and pass. A
        // loop from 10 with length 20 needs at least 30 frames.
        if (sample.loop != XmLoop::None &&
            (sample.loopLength == 0 ||
             uint64_t{sample.loopStart} + sample.loopLength > sample.data.size())) {
            return false;
        }
        if (instrument.volumeEnvelope.size() > 12) return false;
        // A negative sustain point means none and passes even with an empty envelope; 0 is a real
        // point and needs one.
        if (instrument.sustainPoint >= static_cast<int>(instrument.volumeEnvelope.size())) {
            return false;
        }
    }
    return true;
}

void writePattern(ByteWriter& out, const XmPattern& pattern, int channels) {
    // Packed separately because the byte count comes before the data. The largest pattern, 256
    // rows of 32 channels at 6 bytes a cell, takes 49152 bytes and fits the 16-bit count.
    ByteWriter packed;
    for (int row = 0; row < pattern.rows; ++row) {
        for (int channel = 0; channel < channels; ++channel) {
            const XmCell cell =
                channel < pattern.channels
                    ? pattern.cells[static_cast<size_t>(row * pattern.channels + channel)]
                    : XmCell{};
            // Packed form: a flag byte with the top bit set says which fields follow.
            const uint8_t fields[] = {cell.note, cell.instrument, cell.volume, cell.effect,
                                      cell.parameter};
            // Bit i stands for fields[i], and only nonzero fields are stored. A cell with just
            // note 49 and volume 0x40 becomes 85 31 40; one with all fields zero is the single
            // byte 80.
            uint32_t flags = 0x80;
            for (int i = 0; i < 5; ++i) {
                if (fields[i] != 0) flags |= 1u << i;
            }
            packed.u8(flags);
            for (int i = 0; i < 5; ++i) {
                if (fields[i] != 0) packed.u8(fields[i]);
            }
        }
    }
    out.u32(9);  // pattern header length
    out.u8(0);   // packing type
    out.u16(static_cast<uint32_t>(pattern.rows));
    out.u16(static_cast<uint32_t>(packed.bytes.size()));
    out.bytes.insert(out.bytes.end(), packed.bytes.begin(), packed.bytes.end());
}

void writeInstrument(ByteWriter& out, const XmInstrument& instrument) {
    const size_t start = out.bytes.size();
    out.u32(kInstrumentHeaderBytes);
    out.text(instrument.name, 22);
    out.u8(0);   // type
    out.u16(1);  // one sample
    out.u32(kSampleHeaderBytes);
    out.zeros(96);  // every note plays sample 0
    // The file has twelve fixed slots for points; unused ones are zero, and the count written
    // further down says how many are real.
    for (size_t i = 0; i < 12; ++i) {
        const XmEnvelopePoint point = i < instrument.volumeEnvelope.size()
                                          ? instrument.volumeEnvelope[i]
                                          : XmEnvelopePoint{0, 0};
        out.u16(point.tick);
        out.u16(std::min<uint16_t>(point.value, 64));
    }
    out.zeros(48);  // panning envelope
    out.u8(static_cast<uint32_t>(instrument.volumeEnvelope.size()));
    out.u8(0);  // panning points
    out.u8(instrument.sustainPoint < 0 ? 0 : static_cast<uint32_t>(instrument.sustainPoint));
    out.u8(0), out.u8(0);             // volume loop start and end
    out.u8(0), out.u8(0), out.u8(0);  // panning sustain, loop start and end
    uint32_t volumeType = 0;
    if (!instrument.volumeEnvelope.empty()) volumeType |= 1;
    // The sustain byte is 0 both for point 0 and for no sustain, so this bit is what tells them
    // apart.
    if (instrument.sustainPoint >= 0) volumeType |= 2;
    out.u8(volumeType);
    out.u8(0);                                   // panning type
    out.u8(0), out.u8(0), out.u8(0), out.u8(0);  // vibrato type, sweep, depth, rate
    out.u16(instrument.fadeout);
    // The fields so far take 241 bytes, which leaves 22. A field added above shrinks this padding
    // by itself, but going past 263 bytes would make the unsigned subtraction wrap.
    out.zeros(start + kInstrumentHeaderBytes - out.bytes.size());  // reserved

    const XmSample& sample = instrument.sample;
    const bool loops = sample.loop != XmLoop::None;
    // Length and loop are counted in frames in memory but in bytes in the file: 64 frames are
    // written as 128.
    out.u32(static_cast<uint32_t>(2 * sample.data.size()));
    out.u32(loops ? 2 * sample.loopStart : 0);
    out.u32(loops ? 2 * sample.loopLength : 0);
    out.u8(sample.volume);
    out.u8(static_cast<uint8_t>(sample.finetune));
    out.u8(static_cast<uint32_t>(sample.loop) | 0x10);  // 16-bit data
    out.u8(sample.panning);
    out.u8(static_cast<uint8_t>(sample.relativeNote));
    out.u8(0);
    out.text(sample.name, 22);

    // Sample data is stored as differences from the previous frame.
    int16_t previous = 0;
    for (int16_t frame : sample.data) {
        // The difference wraps to 16 bits, and so does the reader's sum: going from 32767 to
        // -32768 stores 1, and adding 1 wraps back to -32768. The first frame is stored as it is,
        // since `previous` starts at 0.
        out.u16(static_cast<uint16_t>(frame - previous));
        previous = frame;
    }
}

}  // namespace

std::vector<uint8_t> writeXm(const XmSong& song) {
    if (!valid(song)) return {};
    ByteWriter out;
    out.text("Extended Module: ", 17);
    out.text(song.name, 20);
    out.u8(0x1A);
    out.text(song.tracker, 20, ' ');
    out.u16(0x0104);
    // The 20 is this 4-byte field and the eight 16-bit fields after it; the 256 is the order
    // table, which is written in full whatever the song's length.
    out.u32(20 + 256);  // header size, counted from this field
    out.u16(static_cast<uint32_t>(song.order.size()));
    out.u16(static_cast<uint32_t>(song.restartPosition));
    out.u16(static_cast<uint32_t>(song.channels));
    out.u16(static_cast<uint32_t>(song.patterns.size()));
    out.u16(static_cast<uint32_t>(song.instruments.size()));
    out.u16(song.linearFrequencies ? 1 : 0);
    out.u16(static_cast<uint32_t>(song.speed));
    out.u16(static_cast<uint32_t>(song.bpm));
    for (size_t i = 0; i < 256; ++i) out.u8(i < song.order.size() ? song.order[i] : 0);

    for (const XmPattern& pattern : song.patterns) writePattern(out, pattern, song.channels);
    for (const XmInstrument& instrument : song.instruments) writeInstrument(out, instrument);
    // `bytes` is a member of a local, which a plain return would copy, so the move is spelled out.
    return std::move(out.bytes);
}

// Generates whole periods and loops over all of them, so for the periodic shapes the end of the
// loop runs into its start as one period does into the next.
XmSample makeWaveSample(Waveform wave, int periodFrames, int periods, int16_t amplitude) {
    XmSample sample;
    // At least 2 frames and 1 period, which also keeps the modulo and division below from dividing
    // by zero.
    periodFrames = std::max(periodFrames, 2);
    periods = std::max(periods, 1);
    const int frames = periodFrames * periods;
    sample.data.resize(static_cast<size_t>(frames));
    // The fixed seed makes equal arguments give equal noise.
    uint32_t noise = 0x2545F491;
    for (int i = 0; i < frames; ++i) {
        // Taken from the position within the period, so every period gets exactly the same values
        // and no rounding error builds up over a long sample.
        const double phase = static_cast<double>(i % periodFrames) / periodFrames;  // 0 to 1
        double value = 0;
        switch (wave) {
            case Waveform::Sine:
                value = std::sin(2 * std::numbers::pi * phase);
                break;
            case Waveform::Square:
                value = phase < 0.5 ? 1 : -1;
                break;
            case Waveform::Saw:
                // Starts at -1 and stops short of 1: a period of 4 frames gives -1, -0.5, 0, 0.5.
                value = 2 * phase - 1;
                break;
            case Waveform::Triangle:
                // Rises from -1 to 1 at half the period and falls back: 4 frames give -1, 0, 1, 0.
                value = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
                break;
            case Waveform::Noise:
                noise = noise * 1664525u + 1013904223u;
                // Uses the upper 16 bits, as the low bits of such a generator repeat after short
                // cycles; the result runs from -1 to just below 1. The phase plays no part, so
                // more periods simply mean a longer stretch of noise before the loop repeats.
                value = static_cast<double>(noise >> 16) / 32768.0 - 1;
                break;
        }
        sample.data[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(value * amplitude));
    }
    sample.loop = XmLoop::Forward;
    sample.loopStart = 0;
    sample.loopLength = static_cast<uint32_t>(frames);
    return sample;
}
