// Inputs the fuzzing of the tone synthesis found, kept as cases.
#include <gtest/gtest.h>

#include <vector>

#include "host/audio/ToneSynth.h"

namespace numirax::audio {
namespace {

// A tune placed ahead of the stream whose only entry lasts no ticks: the silence up to it is
// rendered, so the stream can finish.
TEST(ToneSynthFindings, TunePlacedAheadWithNoTicksRendersItsSilence) {
    ToneSynth synth(300);
    synth.Add(150, 40);
    synth.BeginTune(synth.End() + 3);
    synth.Add(2, 0);
    synth.EndTune();
    std::vector<std::int16_t> samples;
    synth.Render(samples);
    EXPECT_EQ(synth.Rendered(), synth.End());
    ASSERT_EQ(samples.size(), 24u);
    EXPECT_EQ(samples[21], 0);
}

}  // namespace
}  // namespace numirax::audio
