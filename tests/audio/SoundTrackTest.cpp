#include "host/audio/SoundTrack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace numirax::audio {
namespace {

constexpr int rate = 48000;
constexpr std::int64_t ms = 1'000'000;
constexpr std::int64_t zeroNs = 5'000 * ms;  // the output started at this real time
constexpr std::int64_t leadNs = 50 * ms;

// The tone entries of one "cde", with their start ticks.
struct Timed {
    Tone tone;
    std::int64_t tick;
};
std::vector<Timed> Cde(std::int64_t firstTick = 0) {
    std::vector<Timed> entries;
    std::int64_t tick = firstTick;
    for (int hz : {1047, 1175, 1319}) {
        entries.push_back({{0, hz, 262}, tick});
        entries.push_back({{0, 0, 37}, tick + 262});
        tick += 299;
    }
    return entries;
}

std::int64_t TickRealNs(std::int64_t startRealNs, std::int64_t tick) { return startRealNs + tick * 2048'000'000'000 / 1'193'180; }

// Reports each entry of a tune started at real `startRealNs`, rendering after each as a host does.
std::vector<std::int16_t> Play(SoundTrack& track, std::int64_t startRealNs, const std::vector<Timed>& entries,
                               std::vector<std::int16_t> samples = {}) {
    for (const Timed& entry : entries) {
        Tone tone = entry.tone;
        tone.startNs = TickRealNs(startRealNs, entry.tick);
        track.Sound(tone, tone.startNs);
        track.Render(samples);
    }
    return samples;
}

std::size_t FirstSound(const std::vector<std::int16_t>& samples, std::size_t from = 0) {
    for (std::size_t i = from; i < samples.size(); ++i)
        if (samples[i] != 0) return i;
    return samples.size();
}

std::vector<std::int16_t> SynthCde() {
    ToneSynth synth(rate);
    for (const Timed& entry : Cde()) synth.Add(entry.tone.frequencyHz, entry.tone.durationTicks);
    synth.EndTune();
    std::vector<std::int16_t> samples;
    synth.Render(samples);
    return samples;
}

TEST(SoundTrack, ATuneStartsAtItsRealTimePlusTheLead) {
    SoundTrack track(rate, zeroNs, leadNs);
    const std::int64_t startNs = zeroNs + 7 * ms;
    std::vector<std::int16_t> samples = Play(track, startNs, Cde());
    EXPECT_FALSE(track.Finished());
    track.Silence();
    track.Render(samples);
    EXPECT_TRUE(track.Finished());
    auto offset = static_cast<std::size_t>(track.SampleAt(startNs + leadNs));
    EXPECT_EQ(offset, 57u * rate / 1000);
    ASSERT_EQ(FirstSound(samples), offset);
    std::vector<std::int16_t> tune(samples.begin() + static_cast<std::ptrdiff_t>(offset), samples.end());
    EXPECT_EQ(tune, SynthCde());
    EXPECT_EQ(track.RealOfSample(static_cast<std::int64_t>(offset)), startNs + leadNs);
}

// A second tune reported before the first ends follows it back to back; a tune reported after
// silence starts at its own time; one reported after its time follows what is already there.
TEST(SoundTrack, TunesFollowOrStartAtTheirTime) {
    SoundTrack track(rate, zeroNs, leadNs);
    std::vector<std::int16_t> samples = Play(track, zeroNs, Cde());
    samples = Play(track, zeroNs, Cde(897), samples);
    track.Silence();
    track.Render(samples);
    auto offset = static_cast<std::size_t>(track.SampleAt(zeroNs + leadNs));
    std::vector<std::int16_t> once = SynthCde();
    ASSERT_EQ(samples.size(), offset + static_cast<std::size_t>(SampleOfTick(2 * 897, rate)));
    EXPECT_TRUE(std::equal(once.begin(), once.end(), samples.begin() + static_cast<std::ptrdiff_t>(offset)));

    const std::int64_t laterNs = TickRealNs(zeroNs, 897 * 2) + 300 * ms;
    std::size_t end = samples.size();
    samples = Play(track, laterNs, Cde(), samples);
    EXPECT_EQ(FirstSound(samples, end), static_cast<std::size_t>(track.SampleAt(laterNs + leadNs)));
    track.Silence();
    track.Render(samples);

    end = samples.size();
    samples = Play(track, zeroNs + 10 * ms, Cde(), samples);  // long gone
    EXPECT_EQ(FirstSound(samples, end), end);
}

TEST(SoundTrack, BellsAtIdleDuringATuneAndInARow) {
    SoundTrack track(rate, zeroNs, leadNs);
    std::vector<std::int16_t> samples;
    const auto bellLength = static_cast<std::size_t>(SampleOfTick(bellTicks, rate));
    track.Bell(zeroNs);
    track.Bell(zeroNs + 10 * ms);  // the first still rings: not heard again
    track.Render(samples);
    auto at = static_cast<std::size_t>(track.SampleAt(zeroNs + leadNs));
    ASSERT_EQ(samples.size(), at + bellLength);
    EXPECT_EQ(FirstSound(samples), at);
    EXPECT_TRUE(track.Finished());

    // Rung while a tune plays: heard right after the tune.
    const std::int64_t tuneNs = zeroNs + 1000 * ms;
    samples = Play(track, tuneNs, Cde(), samples);
    track.Bell(tuneNs + 100 * ms);
    EXPECT_FALSE(track.Finished());
    track.Silence();
    track.Render(samples);
    auto tuneEnd = static_cast<std::size_t>(track.SampleAt(tuneNs + leadNs) + SampleOfTick(897, rate));
    ASSERT_EQ(samples.size(), tuneEnd + bellLength);
    EXPECT_NE(samples[tuneEnd], 0);
    EXPECT_TRUE(track.Finished());
}

}  // namespace
}  // namespace numirax::audio
