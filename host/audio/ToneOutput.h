#pragma once
// What a host hears, played through the system's audio device (SDL2's audio subsystem alone,
// no window). The host hands over each tone with its real start time; the samples are queued
// ahead from the program's thread, which never waits on the device.
//
// The device is open only while something sounds: once every sample has played, and a
// little more for the device's own buffers, it is closed (and the audio subsystem with it),
// because an open device wakes the process many times a second even when it plays nothing.
// The next sound opens it again.
//
// Opening and closing happen on a thread of their own (DeviceThread). What sounds while the
// device opens is kept and played once it is open, from its own time. No device, no sound
// server, no permission, or a back end still opening after `openDeadlineNs`: the output is
// silent for the rest of the run, without a word on the screen and without trying again.
#include <cstdint>
#include <optional>
#include <vector>

#include "host/Host.h"
#include "host/realtime/RealClock.h"
#include "host/audio/DeviceThread.h"
#include "host/audio/SoundTrack.h"

namespace numirax::audio {

// Real times here are CLOCK_MONOTONIC nanoseconds, the hosts' own clock.

class ToneOutput {
public:
    static constexpr std::int64_t openDeadlineNs = 120'000'000;
    static constexpr std::int64_t closeDeadlineNs = 120'000'000;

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

    // Takes the device once it is open, closes it once everything queued has played. Call it
    // whenever the host wakes.
    void Service(std::int64_t realNs);
    // When `Service` next has something to do, if ever.
    std::optional<std::int64_t> NextServiceNs() const;

    // An open asked for and not yet answered.
    bool Opening() const { return openAskedNs.has_value(); }
    // The device is open and has played everything it was given.
    bool PlayedOut() const;

    // Closes the device, waiting at most `closeDeadlineNs` for the back end.
    void Close();

private:
    // What came while the device was opening.
    struct Waiting {
        enum class Kind { Sound, Silence, Bell } kind;
        Tone tone;
        std::int64_t realNs;
    };
    static constexpr std::size_t waitingLimit = 256;
    static constexpr std::int64_t openPollNs = 5'000'000;

    // True when the device is open now; asks for it otherwise.
    bool Open();
    void TakeOpened(std::int64_t realNs);
    void Keep(const Waiting& waiting);
    void Feed();

    bool muted = false;
    bool failed = false;  // once: never tried again
    bool everOpened = false;
    std::uint32_t device = 0;
    std::optional<std::int64_t> openAskedNs;
    std::vector<Waiting> waiting;
    std::optional<SoundTrack> track;
    std::optional<std::int64_t> closeAtNs;
    std::vector<std::int16_t> samples;
    DeviceThread thread;
};

}  // namespace numirax::audio
