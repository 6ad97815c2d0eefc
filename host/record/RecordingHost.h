#pragma once
// Keeps the run: passes every call through to the surface and writes down what came back.
// The surface draws, sounds, sleeps and delivers keys as always; the console sees the same
// answers a replay will give it: a wait a key ended ends on the next multiple of keyGrainNs,
// and the time of day follows virtual time unless the real clock is more than
// clockToleranceHundredths away.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/record/Format.h"
#include "host/record/Record.h"

namespace numirax::record {

class RecordingHost : public Host {
public:
    explicit RecordingHost(Host& surface);

    // The line of the run so far; once the surface is given back, of the whole run.
    std::string Line() const;
    // The same line, handed to `sink` in pieces. It allocates nothing and reads only what is
    // complete at any moment, so a signal handler that interrupted the run may call it.
    void WriteLine(format::Sink sink, void* context) const;
    // The run so far, for a program that shows it or keeps it in memory.
    const Record& Kept() const { return record; }

    StartDisplay DisplayAtStart() override;
    void Present(const Frame& frame) override;
    void PumpKeys(std::vector<Keystroke>& arrived) override;
    void KeyWanted(std::int64_t nowNs) override;
    std::int64_t WaitUntil(std::int64_t nowNs, std::int64_t deadlineNs, bool untilKey) override;
    TimeOfDay LocalTime(std::int64_t nowNs) override;
    void Sound(const Tone& tone) override { surface.Sound(tone); }
    void Silence(std::int64_t atNs) override { surface.Silence(atNs); }
    void Bell(std::int64_t atNs) override { surface.Bell(atNs); }
    std::optional<std::uint8_t> ReadInputByte() override;
    void WriteReport(std::string_view cp437) override { surface.WriteReport(cp437); }
    void GiveBack() override;

private:
    void Told(std::int64_t nowNs);
    // The body changed: encoded again into the spare copy, which then becomes the one read.
    void Publish();
    RunEnd EndNow() const;

    Host& surface;
    Record record;
    // Two encoded bodies; `published` names the complete one. The other is rewritten only
    // while nobody can be reading it.
    std::string bodies[2];
    std::atomic<int> published{0};
    std::atomic<std::int64_t> toldNs{0};
    std::atomic<std::uint32_t> frames{0};
    // The last frame presented, for the end's hash, worked out only when a line is written (a
    // hash of every frame cost more than drawing it): two copies, `shown` names the complete one.
    Frame presented[2];
    std::atomic<int> shown{0};
    std::atomic<bool> ended{false};

    std::vector<Keystroke> early;  // keys that ended a wait, for the pump that follows it
    std::int64_t pumpGrain = -1;   // the grain of the latest pump
    std::uint32_t emptyPumps = 0;  // pumps of that grain since the last keys, that brought none
    std::uint64_t clockCalls = 0;
    std::int32_t clockBase = 0;    // the last reading kept, and when
    std::int64_t clockBaseNs = 0;
};

}  // namespace numirax::record
