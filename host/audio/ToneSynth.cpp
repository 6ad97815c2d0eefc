/*
 * Turns a tune, given as frequencies and lengths in ticks, into 16-bit samples of a square wave.
 * Add places each entry at absolute positions in the stream and queues it; Render consumes the
 * queue in order and has RenderEntry write the samples. `rendered` is the stream position both
 * work from, and it only moves forward. The oscillator's phase carries over between adjoining
 * tones.
 */
#include "host/audio/ToneSynth.h"

#include <algorithm>
#include <cmath>

namespace numirax::audio {
namespace {

// The correction that rounds off a unit step crossed `t` cycles ago (or ahead), over one
// sample `dt` either side of it.
double PolyBlep(double t, double dt) {
    // Just after the edge the correction runs from -1 up to 0; just before it, from 0 up to +1.
    // Both sides thus meet at 0 instead of jumping from -1 to 1.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

double BandLimitedSquare(double phase, double dt) {
    double value = phase < 0.5 ? 1 : -1;
    double opposite = phase + 0.5;
    if (opposite >= 1) opposite -= 1;
    // The wave rises at phase 0 and falls at 0.5, hence the opposite signs.
    value += PolyBlep(phase, dt) - PolyBlep(opposite, dt);
    return std::clamp(value, -1.0, 1.0);
}

}  // namespace

double TimerPitchHz(int frequencyHz) {
    if (frequencyHz <= 0) return 0;
    // Whole-number division gives the pitch the timer can really make: 896 Hz yields divisor 1331,
    // about 896.5 Hz. A frequency above the clock gives divisor 0, which counts as silence.
    std::int64_t divisor = timerHz / frequencyHz;
    return divisor == 0 ? 0 : static_cast<double>(timerHz) / static_cast<double>(divisor);
}

std::int64_t SampleOfTick(std::int64_t tick, int sampleRate) {
    // Doubling and adding timerHz rounds to the nearest sample: tick 70 at 48000 Hz is 5767.2, so
    // 5767.
    return (tick * tickDivisor * sampleRate * 2 + timerHz) / (2 * timerHz);
}

ToneSynth::ToneSynth(int sampleRate) : rate(std::max(1, sampleRate)), fadeSamples(std::max(1, rate / 1000)) {}

std::int64_t ToneSynth::End() const { return std::max(tuneEnd, rendered); }

void ToneSynth::BeginTune(std::int64_t position) {
    EndTune();
    nextTuneAt = position;
}

void ToneSynth::EndTune() { inTune = false; }

void ToneSynth::Add(int frequencyHz, int ticks) {
    if (!inTune) {
        inTune = true;
        // Never earlier than the end of what is already laid out, so tunes cannot overlap.
        tuneStart = std::max(nextTuneAt, End());
        nextTuneAt = 0;
        tuneTicks = 0;
        lastWasSound = false;
    }
    double pitch = TimerPitchHz(frequencyHz);
    if (pitch * 2 >= rate) pitch = 0;  // above what the rate can carry: not heard anyway
    // Both ends come from the running tick total, so rounding errors do not add up over a long
    // tune.
    Entry entry{pitch, tuneStart + SampleOfTick(tuneTicks, rate), 0, pitch > 0 && !lastWasSound};
    tuneTicks += std::max(0, ticks);
    entry.last = tuneStart + SampleOfTick(tuneTicks, rate);
    tuneEnd = entry.last;
    lastWasSound = pitch > 0;
    if (entry.last > entry.first) entries.push_back(entry);
}

std::size_t ToneSynth::Render(std::vector<std::int16_t>& out) {
    const std::size_t before = out.size();
    while (!entries.empty()) {
        const Entry& entry = entries.front();
        if (rendered < entry.first) {
            out.insert(out.end(), static_cast<std::size_t>(entry.first - rendered), 0);
            rendered = entry.first;
        }
        bool sounds = entry.pitchHz > 0;
        bool fadeOut = false;
        if (entries.size() > 1) {
            const Entry& next = entries[1];
            // Adjoining tones get no fade between them.
            fadeOut = sounds && (next.pitchHz == 0 || next.fadeIn || next.first > entry.last);
        } else if (sounds && inTune) {
            // What follows decides whether the end fades: hold the end back until it is known.
            std::int64_t fade = std::min<std::int64_t>(fadeSamples, (entry.last - entry.first) / 2);
            // The entry stays queued and a later Render resumes at `rendered`. At 48000 Hz a
            // 5767-sample tone gives 5719 now and keeps back 48.
            RenderEntry(entry, entry.last - fade, false, out);
            break;
        } else {
            fadeOut = sounds;
        }
        RenderEntry(entry, entry.last, fadeOut, out);
        entries.pop_front();
    }
    // A tune placed ahead whose entries last no time still ends where it was placed.
    if (entries.empty() && rendered < tuneEnd) {
        out.insert(out.end(), static_cast<std::size_t>(tuneEnd - rendered), 0);
        rendered = tuneEnd;
    }
    return out.size() - before;
}

void ToneSynth::RenderEntry(const Entry& entry, std::int64_t until, bool fadeOut, std::vector<std::int16_t>& out) {
    if (until <= rendered) return;
    if (entry.pitchHz == 0) {
        out.insert(out.end(), static_cast<std::size_t>(until - rendered), 0);
        rendered = until;
        return;
    }
    const double dt = entry.pitchHz / rate;
    // A tone out of silence starts amid its high half, never on an edge.
    if (entry.fadeIn && rendered == entry.first) phase = 0.25;
    // A one-sample entry gets a fade of 0, and then neither division below is reached.
    const std::int64_t fade = std::min<std::int64_t>(fadeSamples, (entry.last - entry.first) / 2);
    for (; rendered < until; ++rendered) {
        double gain = 1;
        if (entry.fadeIn && rendered - entry.first < fade)
            gain = (static_cast<double>(rendered - entry.first) + 0.5) / static_cast<double>(fade);
        if (fadeOut && entry.last - rendered <= fade)
            gain = std::min(gain, (static_cast<double>(entry.last - rendered) - 0.5) / static_cast<double>(fade));
        out.push_back(static_cast<std::int16_t>(std::lround(BandLimitedSquare(phase, dt) * toneLevel * gain)));
        phase += dt;
        // Add silences pitches from half the rate up, so `dt` stays below 0.5 and one subtraction
        // is enough.
        if (phase >= 1) phase -= 1;
    }
}

}  // namespace numirax::audio
