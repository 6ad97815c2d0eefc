#include "host/audio/ToneSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace numirax::audio {
namespace {

struct Entry {
    int frequencyHz;
    int ticks;
};

// "cde" as the note player queues it: each note 262 ticks of tone, 37 of silence.
const std::vector<Entry> cde = {{1047, 262}, {0, 37}, {1175, 262}, {0, 37}, {1319, 262}, {0, 37}};

// Renders after every entry, as a host does when the console reports them one by one.
std::vector<std::int16_t> RenderOneByOne(ToneSynth& synth, const std::vector<Entry>& entries) {
    std::vector<std::int16_t> samples;
    for (Entry entry : entries) {
        synth.Add(entry.frequencyHz, entry.ticks);
        synth.Render(samples);
    }
    return samples;
}

std::vector<std::int16_t> RenderTune(int rate, const std::vector<Entry>& entries) {
    ToneSynth synth(rate);
    std::vector<std::int16_t> samples = RenderOneByOne(synth, entries);
    synth.EndTune();
    synth.Render(samples);
    return samples;
}

int Peak(const std::vector<std::int16_t>& samples, std::size_t first, std::size_t last) {
    int peak = 0;
    for (std::size_t i = first; i < last; ++i) peak = std::max(peak, std::abs(int{samples[i]}));
    return peak;
}

// Cycles per second between the first and the last rising zero crossing of [first, last),
// each placed between its two samples by straight-line interpolation.
double CountedHz(const std::vector<std::int16_t>& samples, std::size_t first, std::size_t last, int rate) {
    double firstCrossing = -1, lastCrossing = -1;
    int cycles = -1;
    for (std::size_t i = first + 1; i < last; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            double at = static_cast<double>(i - 1) + samples[i - 1] / static_cast<double>(samples[i - 1] - samples[i]);
            if (firstCrossing < 0) firstCrossing = at;
            lastCrossing = at;
            ++cycles;
        }
    }
    return cycles * rate / (lastCrossing - firstCrossing);
}

TEST(ToneSynth, TimerPitchAndTickSamples) {
    EXPECT_NEAR(TimerPitchHz(1047), 1193180.0 / 1139, 1e-9);
    EXPECT_NEAR(TimerPitchHz(1047), 1047.57, 0.005);
    EXPECT_EQ(TimerPitchHz(0), 0);
    EXPECT_EQ(TimerPitchHz(2'000'000), 0);  // no divisor gives it
    // 262 ticks at 48 kHz: 21585.7... samples, rounded once.
    EXPECT_EQ(SampleOfTick(262, 48000), 21586);
    EXPECT_EQ(SampleOfTick(1193180, 48000), 2048LL * 48000);
}

// The three notes of "cde", at the rates devices commonly run at: each tone's pitch counted
// from its zero crossings, each entry's first and last sample from its ticks.
TEST(ToneSynth, ThreeNotesHaveTheTimerPitchAndTheirTicksToTheSample) {
    for (int rate : {44100, 48000, 96000}) {
        SCOPED_TRACE(rate);
        std::vector<std::int16_t> samples = RenderTune(rate, cde);
        ASSERT_EQ(samples.size(), static_cast<std::size_t>(SampleOfTick(897, rate)));
        EXPECT_LE(Peak(samples, 0, samples.size()), toneLevel);
        std::int64_t tick = 0;
        for (Entry entry : cde) {
            auto first = static_cast<std::size_t>(SampleOfTick(tick, rate));
            tick += entry.ticks;
            auto last = static_cast<std::size_t>(SampleOfTick(tick, rate));
            if (entry.frequencyHz == 0) {
                EXPECT_EQ(Peak(samples, first, last), 0) << "silence from tick " << tick - entry.ticks;
                continue;
            }
            SCOPED_TRACE(entry.frequencyHz);
            EXPECT_NE(samples[first], 0);  // sound from the entry's very first sample
            EXPECT_NE(Peak(samples, last - 3, last), 0);
            EXPECT_NEAR(CountedHz(samples, first, last, rate) / TimerPitchHz(entry.frequencyHz), 1.0, 0.0005);
            EXPECT_EQ(Peak(samples, first, last), toneLevel);
        }
    }
}

// Sound starts and stops on a ramp of at most 1 ms, and only next to silence.
TEST(ToneSynth, RampsOnlyNextToSilence) {
    const int rate = 48000, ms = rate / 1000;
    std::vector<std::int16_t> samples = RenderTune(rate, {{1047, 100}, {1319, 100}, {0, 20}});
    auto joint = static_cast<std::size_t>(SampleOfTick(100, rate));
    auto end = static_cast<std::size_t>(SampleOfTick(200, rate));
    EXPECT_LT(std::abs(samples[0]), toneLevel / 20);
    EXPECT_EQ(Peak(samples, ms, 3 * ms), toneLevel);
    EXPECT_EQ(Peak(samples, joint - ms, joint + ms), toneLevel);  // tone to tone: no dip
    EXPECT_EQ(Peak(samples, end - 3 * ms, end - ms), toneLevel);
    EXPECT_LT(std::abs(samples[end - 1]), toneLevel / 20);
}

// Rendering as entries come, a second tune queued behind the first, or one tone reported as
// two: all give the very samples of one tune rendered at once, with no gap and no phase jump.
TEST(ToneSynth, HowEntriesArriveChangesNoSample) {
    const int rate = 44100;
    std::vector<Entry> twice = cde;
    twice.insert(twice.end(), cde.begin(), cde.end());
    ToneSynth whole(rate);
    for (Entry entry : twice) whole.Add(entry.frequencyHz, entry.ticks);
    whole.EndTune();
    std::vector<std::int16_t> atOnce;
    whole.Render(atOnce);

    ToneSynth chained(rate);
    std::vector<std::int16_t> first = RenderOneByOne(chained, cde);
    std::vector<std::int16_t> second = RenderOneByOne(chained, cde);
    chained.EndTune();
    chained.Render(second);
    first.insert(first.end(), second.begin(), second.end());
    EXPECT_EQ(first, atOnce);

    EXPECT_EQ(RenderTune(rate, {{1175, 131}, {1175, 131}, {0, 10}}), RenderTune(rate, {{1175, 262}, {0, 10}}));
}

TEST(ToneSynth, TunesArePlacedWhereTheyBeginWithSilenceBetween) {
    const int rate = 48000;
    ToneSynth synth(rate);
    std::vector<std::int16_t> samples;
    synth.BeginTune(1000);
    synth.Add(1047, 100);
    synth.EndTune();
    synth.BeginTune(5);  // already past: follows what is there
    synth.Add(1175, 100);
    synth.EndTune();
    synth.Render(samples);
    auto length = static_cast<std::size_t>(SampleOfTick(100, rate));
    ASSERT_EQ(samples.size(), 1000 + 2 * length);
    EXPECT_EQ(Peak(samples, 0, 1000), 0);
    EXPECT_NE(samples[1000], 0);
    EXPECT_NE(samples[1000 + length], 0);
    EXPECT_LT(std::abs(samples[1000 + length]), toneLevel / 20);  // a new tune starts on its ramp
    EXPECT_EQ(synth.Rendered(), synth.End());
}

// Hours of entries whose lengths in samples are not whole: every entry still starts, and the
// run still ends, on exactly the sample its tick count gives.
TEST(ToneSynth, AVeryLongRunEndsOnTheSampleOfItsTicks) {
    const int rate = 8000, length = 65521;  // 8998.6... samples each
    ASSERT_NE(SampleOfTick(length, rate) * 800, SampleOfTick(length * 800, rate));  // it would drift
    ToneSynth synth(rate);
    std::vector<std::int16_t> chunk;
    std::int64_t ticks = 0, total = 0;
    for (int i = 0; i < 800; ++i) {  // about 12.5 hours, a tone every hundredth entry
        bool tone = i % 100 == 99;
        synth.Add(tone ? 1319 : 0, length);
        chunk.clear();
        synth.Render(chunk);
        if (tone) {
            EXPECT_NE(chunk.front(), 0) << "tone " << i << " starts late";
        } else {
            EXPECT_EQ(total + static_cast<std::int64_t>(chunk.size()), SampleOfTick(ticks + length, rate));
        }
        total += static_cast<std::int64_t>(chunk.size());
        ticks += length;
    }
    synth.EndTune();
    chunk.clear();
    total += static_cast<std::int64_t>(synth.Render(chunk));
    EXPECT_EQ(total, SampleOfTick(ticks, rate));
}

}  // namespace
}  // namespace numirax::audio
