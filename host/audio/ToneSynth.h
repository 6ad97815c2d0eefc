#pragma once
// The speaker's square waves as samples: signed 16-bit mono at any rate, with no audio library.
//
// A stream is a run of tunes placed at absolute sample positions, silence between them. A tune
// is a run of entries back to back: a tone of a frequency, or a silence, for a number of player
// ticks (2048/1193180 s). Each entry's first and last sample come from its tick count since
// the tune's start, in integer arithmetic, so a tune never drifts however long it runs.
//
//   ToneSynth synth(48000);
//   synth.Add(1047, 262);          // starts a tune at the stream's end
//   synth.Add(0, 37);
//   synth.Render(samples);         // appends every sample known so far
//   synth.EndTune();               // the last tone fades out; the next Add starts a new tune
//   synth.BeginTune(position);     // or: the next tune starts at this stream sample
//
// The waveform is the PC timer's: pitch 1193180 / floor(1193180 / f), phase continuous from
// one tone to the next (out of silence a tone starts amid its high half), band-limited edges
// (PolyBLEP), `toneLevel` high (about -12 dBFS). Only where sound starts from or stops into
// silence is there a ramp, of at most 1 ms, so there are no clicks. Until the entry after a
// tone is known, the tone's last millisecond is held back: it fades only if silence follows.
#include <cstdint>
#include <deque>
#include <vector>

#include "host/Host.h"

namespace numirax::audio {

using timing::tickDivisor;
using timing::timerHz;
inline constexpr int toneLevel = 8231;  // 32767 at -12 dBFS

// The pitch the PC timer gives for `frequencyHz`; 0 for none (silence, or out of its range).
double TimerPitchHz(int frequencyHz);
// The sample, counted from a tune's start, on which tick `tick` begins: rounded once.
std::int64_t SampleOfTick(std::int64_t tick, int sampleRate);

class ToneSynth {
public:
    explicit ToneSynth(int sampleRate);

    int SampleRate() const { return rate; }

    // Places the next tune at stream sample `position` (or at the stream's end, if that is
    // later); the tune in progress, if any, ends first.
    void BeginTune(std::int64_t position);
    // Appends an entry to the tune in progress, or starts a tune at the stream's end.
    void Add(int frequencyHz, int ticks);
    // The tune in progress ends after the entries added so far.
    void EndTune();
    bool InTune() const { return inTune; }

    // Appends every sample that can be rendered now; returns how many.
    std::size_t Render(std::vector<std::int16_t>& out);

    // Stream samples rendered so far.
    std::int64_t Rendered() const { return rendered; }
    // The stream sample at which everything added so far ends.
    std::int64_t End() const;
    // Ticks added to the tune in progress (or the last one) since its start.
    std::int64_t TuneTicks() const { return tuneTicks; }

private:
    struct Entry {
        double pitchHz;       // 0: silence
        std::int64_t first;   // stream samples [first, last)
        std::int64_t last;
        bool fadeIn;
    };

    void RenderEntry(const Entry& entry, std::int64_t until, bool fadeOut, std::vector<std::int16_t>& out);

    int rate;
    int fadeSamples;
    std::deque<Entry> entries;  // not yet fully rendered
    std::int64_t rendered = 0;
    std::int64_t tuneStart = 0;  // stream sample of tick 0 of the current tune
    std::int64_t tuneTicks = 0;
    std::int64_t tuneEnd = 0;    // stream sample where the last tune's entries end
    std::int64_t nextTuneAt = 0;  // where BeginTune placed the next tune
    bool inTune = false;
    bool lastWasSound = false;   // the entry before the newest one sounds
    double phase = 0;            // cycles, [0, 1)
};

}  // namespace numirax::audio
