#pragma once
// What a host hears, laid out on one stream of samples: the console's tones and silences
// (`Host::Sound`, `Host::Silence`) and the bell (`Host::Bell`). No audio library: an output
// (SDL, the web page's audio) plays the stream from sample 0 at real time `zeroRealNs`.
//
//   SoundTrack track(deviceRate, MonotonicNs());          // when the output starts
//   track.Sound(tone, pacer.RealFor(tone.startNs));       // from Host::Sound
//   track.Silence();                                      // from Host::Silence
//   track.Bell(pacer.RealFor(atNs));                      // from Host::Bell
//   track.Render(samples);                                // then hand the samples over
//   if (track.Finished() && /* output drained */) ...     // stop the output
//
// A tune starts at the sample of its first tone's real start plus `leadNs`: that lead covers
// the delay with which the console reports a tone (it does so once the tone is due) and is
// the one constant by which the sound lags the screen. The tones reported while a tune plays
// follow back to back in ticks, so nothing is stretched whenever they are reported. A bell
// rung while a tune plays waits for its end; a bell rung while another still sounds is not
// heard again.
#include <cstdint>
#include <vector>

#include "host/Host.h"
#include "host/audio/ToneSynth.h"

namespace numirax::audio {

// The bell: 1193180 / 1331 Hz (about 896 Hz) for 70 ticks (0.12 s).
inline constexpr int bellFrequencyHz = 896;
inline constexpr int bellTicks = 70;

class SoundTrack {
public:
    static constexpr std::int64_t defaultLeadNs = 50'000'000;

    SoundTrack(int sampleRate, std::int64_t zeroRealNs, std::int64_t leadNs = defaultLeadNs);

    int SampleRate() const { return synth.SampleRate(); }

    void Sound(const Tone& tone, std::int64_t realStartNs);
    void Silence();
    void Bell(std::int64_t realNs);

    // Appends the samples that can be rendered now; returns how many.
    std::size_t Render(std::vector<std::int16_t>& out) { return synth.Render(out); }
    // No tune in progress, no bell waiting, every sample rendered.
    bool Finished() const { return !synth.InTune() && !bellWaiting && synth.Rendered() == synth.End(); }
    std::int64_t Rendered() const { return synth.Rendered(); }
    // The real time at which sample `sample` plays.
    std::int64_t RealOfSample(std::int64_t sample) const;
    // The stream sample that plays at real `realNs`.
    std::int64_t SampleAt(std::int64_t realNs) const;

private:
    void AddBell();

    ToneSynth synth;
    std::int64_t zeroRealNs;
    std::int64_t leadNs;
    bool bellWaiting = false;
};

}  // namespace numirax::audio
