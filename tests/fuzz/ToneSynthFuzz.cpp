// The tone synthesis fed any entries, tunes and renderings, at any sample rate.
// Input: two bytes of sample rate (a first byte below 8 picks a usual rate, any other gives
// (first - 8) * 256 + second), then operations, each a byte whose low 2 bits say which:
//   0 Add: 2 bytes of frequency and 2 of ticks, both signed; bit 2 makes the frequency the
//     largest int of its sign, bit 3 the ticks the smallest int
//   1 EndTune   2 BeginTune: 2 bytes, a signed offset from the stream's end   3 Render
// Then the tune ends and the rest is rendered.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "host/audio/ToneSynth.h"
#include "tests/fuzz/Require.h"

using namespace numirax;
using namespace numirax::audio;
using numirax::fuzz::Require;

namespace {

constexpr std::array<int, 8> usualRates = {48000, 44100, 22050, 8000, 96000, 192000, 11025, 1};
// Streams are rendered and checked sample by sample up to 2^17 samples (about 2.7 s at
// 48 kHz), so that a run stays quick; longer ones are checked in their ticks only.
constexpr std::int64_t samplesRendered = 1 << 17;

// An entry as it lands on the stream, worked out apart from the synthesis.
struct Placed {
    std::int64_t first, last;
    bool sounds;
    bool outOfSilence;
};

std::int16_t Signed16(const std::uint8_t* bytes) { return static_cast<std::int16_t>(bytes[0] << 8 | bytes[1]); }

// The loudest a ramp's end may be: half a step of a ramp over `length` samples.
int RampEdge(int rate, std::int64_t length) {
    std::int64_t fade = std::min<std::int64_t>(std::max(1, rate / 1000), length / 2);
    return fade == 0 ? toneLevel : static_cast<int>(std::ceil(toneLevel * 0.5 / static_cast<double>(fade))) + 1;
}

// Sound only inside the tones added, never louder than a tone, ramped out of and into
// silence.
NUMIRAX_NOT_EXPLORED void CheckStream(const std::vector<std::int16_t>& samples, const std::vector<Placed>& placed,
                                      int rate) {
    std::vector<bool> sounding(samples.size(), false);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Placed& entry = placed[i];
        if (!entry.sounds) continue;
        for (std::int64_t s = entry.first; s < entry.last; ++s) sounding[static_cast<std::size_t>(s)] = true;
        const int edge = RampEdge(rate, entry.last - entry.first);
        if (entry.outOfSilence)
            Require(std::abs(samples[static_cast<std::size_t>(entry.first)]) <= edge, "a tone out of silence ramps in");
        const Placed* next = i + 1 < placed.size() ? &placed[i + 1] : nullptr;
        if (!next || !next->sounds || next->outOfSilence || next->first > entry.last)
            Require(std::abs(samples[static_cast<std::size_t>(entry.last - 1)]) <= edge, "a tone into silence ramps out");
    }
    for (std::size_t s = 0; s < samples.size(); ++s) {
        Require(std::abs(samples[s]) <= toneLevel, "no sample is louder than a tone");
        if (!sounding[s]) Require(samples[s] == 0, "silence between and outside the tones");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int rate = data[0] < 8 ? usualRates[data[0]] : (data[0] - 8) * 256 + data[1];
    if (rate < 1) return 0;
    ToneSynth synth(rate);
    std::vector<std::int16_t> samples;
    std::vector<Placed> placed;
    std::int64_t tuneStart = 0, nextTuneAt = 0;
    bool lastSounded = false;

    auto render = [&] {
        if (synth.End() > samplesRendered) return;
        std::size_t before = samples.size();
        std::int64_t renderedBefore = synth.Rendered();
        std::size_t count = synth.Render(samples);
        Require(count == samples.size() - before, "Render says how many samples it appended");
        Require(synth.Rendered() == renderedBefore + static_cast<std::int64_t>(count),
                "Rendered counts every sample appended");
        Require(synth.Rendered() <= synth.End(), "nothing is rendered past what was added");
    };

    for (std::size_t at = 2; at < size;) {
        const std::uint8_t op = data[at++];
        switch (op & 3) {
            case 0: {
                if (at + 4 > size) break;
                int frequency = Signed16(data + at);
                int ticks = Signed16(data + at + 2);
                at += 4;
                if (op & 4) frequency = frequency < 0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
                if (op & 8) ticks = std::numeric_limits<int>::min();
                if (!synth.InTune()) {
                    tuneStart = std::max(nextTuneAt, synth.End());
                    nextTuneAt = 0;
                    lastSounded = false;
                }
                const std::int64_t startTicks = synth.InTune() ? synth.TuneTicks() : 0;
                synth.Add(frequency, ticks);
                Require(synth.InTune(), "an entry belongs to a tune");
                Require(synth.TuneTicks() == startTicks + std::max(0, ticks), "a tune's ticks add up");
                Require(synth.End() == tuneStart + SampleOfTick(synth.TuneTicks(), rate),
                        "a tune ends on the sample of its ticks, from where it was placed");
                const double pitch = TimerPitchHz(frequency);
                const bool sounds = pitch > 0 && pitch * 2 < rate;
                Placed entry{tuneStart + SampleOfTick(startTicks, rate), synth.End(), sounds, sounds && !lastSounded};
                if (entry.last > entry.first) placed.push_back(entry);
                lastSounded = sounds;
                break;
            }
            case 1: synth.EndTune(); break;
            case 2: {
                if (at + 2 > size) break;
                std::int64_t position = synth.End() + Signed16(data + at);
                at += 2;
                synth.BeginTune(position);
                nextTuneAt = position;
                break;
            }
            case 3: render(); break;
        }
    }
    synth.EndTune();
    if (synth.End() > samplesRendered) return 0;
    render();
    Require(synth.Rendered() == synth.End(), "once the tune has ended, all of it renders");
    CheckStream(samples, placed, rate);
    return 0;
}
