#include "host/audio/SoundTrack.h"

namespace numirax::audio {
namespace {

constexpr std::int64_t nsPerSecond = 1'000'000'000;

}  // namespace

SoundTrack::SoundTrack(int sampleRate, std::int64_t zeroAtRealNs, std::int64_t leadTimeNs)
    : synth(sampleRate), zeroRealNs(zeroAtRealNs), leadNs(leadTimeNs) {}

// Split in seconds and the rest, so hours of nanoseconds times the rate stay in range.
std::int64_t SoundTrack::SampleAt(std::int64_t realNs) const {
    std::int64_t ns = realNs - zeroRealNs;
    if (ns <= 0) return 0;
    std::int64_t rate = SampleRate();
    return ns / nsPerSecond * rate + ns % nsPerSecond * rate / nsPerSecond;
}

std::int64_t SoundTrack::RealOfSample(std::int64_t sample) const {
    std::int64_t rate = SampleRate();
    return zeroRealNs + sample / rate * nsPerSecond + sample % rate * nsPerSecond / rate;
}

void SoundTrack::Sound(const Tone& tone, std::int64_t realStartNs) {
    if (!synth.InTune()) synth.BeginTune(SampleAt(realStartNs + leadNs));
    synth.Add(tone.frequencyHz, tone.durationTicks);
}

void SoundTrack::Silence() {
    synth.EndTune();
    if (bellWaiting) AddBell();
    bellWaiting = false;
}

void SoundTrack::Bell(std::int64_t realNs) {
    if (synth.InTune()) {
        bellWaiting = true;
        return;
    }
    std::int64_t at = SampleAt(realNs + leadNs);
    // Within a millisecond of the end of what sounds is "after it", not "during it".
    if (synth.End() > at + SampleRate() / 1000) return;
    synth.BeginTune(at);
    AddBell();
}

void SoundTrack::AddBell() {
    synth.Add(bellFrequencyHz, bellTicks);
    synth.EndTune();
}

}  // namespace numirax::audio
