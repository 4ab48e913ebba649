/*
 * Supplies one fixed song and one fixed issue, built from the same values on each call. The song
 * is assembled as instruments, patterns and play order, and readerModule serialises it. The
 * issue's contents page refers to its articles by slot number, so the order of its extra slots and
 * the contents lines must change together.
 */
#include "support/reader_fixture.h"

#include <string>

namespace fixtures {

XmSong readerSong() {
    XmSong song;
    song.name = "zp42 fixture tune";
    song.channels = 4;
    song.speed = 4;
    song.bpm = 125;

    XmInstrument lead;
    lead.name = "lead";
    lead.sample = makeWaveSample(Waveform::Square, 32, 8, 9000);
    lead.volumeEnvelope = {{0, 64}, {8, 40}, {40, 32}};
    lead.sustainPoint = 2;
    lead.fadeout = 1024;
    XmInstrument bass;
    bass.name = "bass";
    bass.sample = makeWaveSample(Waveform::Sine, 64, 4, 14000);
    XmInstrument hat;
    hat.name = "hat";
    hat.sample = makeWaveSample(Waveform::Noise, 256, 4, 6000);
    hat.sample.loop = XmLoop::None;
    song.instruments = {lead, bass, hat};

    // Semitones above the base note, one row for each pattern.
    const uint8_t melody[2][8] = {{0, 4, 7, 12, 7, 4, 0, 4}, {5, 9, 12, 17, 12, 9, 7, 11}};
    for (const auto& notes : melody) {
        XmPattern pattern(16, 4);
        for (int step = 0; step < 8; ++step) {
            // Eight steps fall on the even rows 0 to 14. Instrument numbers count from 1 in the
            // order of song.instruments, so 1 is the lead and 3 the hat.
            pattern.at(2 * step, 0) = {static_cast<uint8_t>(xmNote(4, 0) + notes[step]), 1, 0x40};
            pattern.at(2 * step, 2) = {xmNote(5, 0), 3, 0x28};
        }
        pattern.at(0, 1) = {static_cast<uint8_t>(xmNote(2, 0) + notes[0]), 2};
        pattern.at(8, 1) = {static_cast<uint8_t>(xmNote(2, 7) + notes[0]), 2};
        // Row 15 is odd and holds no melody step, so the key-off replaces no note.
        pattern.at(15, 0).note = kXmKeyOff;
        song.patterns.push_back(pattern);
    }
    song.order = {0, 1};
    return song;
}

Bytes readerModule() { return writeXm(readerSong()); }

Issue readerIssue() {
    Issue issue;
    issue.title = text("Zephyrine 42.\r\n");
    // Items 6, 7 and 8 are the slots of the first three entries of issue.extra.
    std::vector<std::string> lines = {"", contentsLine("  Editorial", 6),
                                      contentsLine("  The long one", 7), "",
                                      contentsLine("  Party report", 8)};
    issue.contents = crlfLines(lines);
    std::vector<std::string> article;
    for (int i = 0; i < 50; ++i)
        article.push_back("Line " + std::to_string(i) + " of the long one.");
    Bytes title(640 * 480);
    for (int y = 0; y < 480; ++y) {
        // The sum reaches 213 + 239 = 452 in the bottom right corner, and the cast wraps it to
        // 196.
        for (int x = 0; x < 640; ++x) title[y * 640 + x] = static_cast<uint8_t>(x / 3 + y / 2);
    }
    // Slots 6 to 8 are the articles, 9 and 10 the title picture and its palette.
    issue.extra = {crlfLines({"Welcome to issue 42!", "", "`1Enjoy`0 the reader."}),
                   crlfLines(article), crlfLines({"We came, we saw, we coded."}), title, palette()};
    return issue;
}

}  // namespace fixtures
