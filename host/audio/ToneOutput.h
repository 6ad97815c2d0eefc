#pragma once
// What a host hears, played through the system's audio device (SDL2's audio subsystem alone,
// no window). The host hands over each tone with its real start time; the samples are queued
// ahead from the program's thread, which never waits on the device.
//
// The device is open only while something sounds: once every sample has played it is closed
// (and the audio subsystem with it), because an open device wakes the process many times a
// second even when it plays nothing. The next sound opens it again.
//
// No device, no sound server, no permission: the first failure leaves the output silent for the
// rest of the run, without a word on the screen and without trying again.
#include <cstdint>
#include <optional>
#include <vector>

#include "host/Host.h"
#include "host/realtime/RealClock.h"
#include "host/audio/SoundTrack.h"

namespace numirax::audio {

// Real times here are CLOCK_MONOTONIC nanoseconds, the hosts' own clock.

class ToneOutput {
public:
    ToneOutput() = default;
    ~ToneOutput() { Close(); }
    ToneOutput(const ToneOutput&) = delete;
    ToneOutput& operator=(const ToneOutput&) = delete;

    // Nothing is heard from now on, and the device is never opened.
    void Mute();

    void Sound(const Tone& tone, std::int64_t realStartNs);
    void Silence();
    // False when the bell cannot be heard here (no device), so the host may ring its own.
    bool Bell(std::int64_t realNs);

    // Closes the device once everything queued has played. Call it whenever the host wakes.
    void Service(std::int64_t realNs);
    // When `Service` next has something to do, if ever.
    std::optional<std::int64_t> NextServiceNs() const;

    void Close();

private:
    bool Open();
    void Feed();

    bool muted = false;
    bool failed = false;  // once: never tried again
    std::uint32_t device = 0;
    std::optional<SoundTrack> track;
    std::optional<std::int64_t> closeAtNs;
    std::vector<std::int16_t> samples;
};

}  // namespace numirax::audio
