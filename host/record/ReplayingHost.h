#pragma once
// Plays a kept run again: the console gets the record's answers (the display at start, each
// key at its virtual time, the clock's readings, standard input), while the surface still
// draws and sounds. At the recorded pace the surface keeps real time in step and the viewer's
// keys stop the replay (Esc, Ctrl+C or Ctrl+Break) and do nothing else; free, it runs as fast
// as the machine allows.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/Host.h"
#include "host/EndRun.h"
#include "host/record/Record.h"

namespace numirax::record {

// The replay ends (EndRun) with RunEnding::ReplayStopped at the next call once the viewer asked to
// stop, and with RunEnding::ReplayOver when the run goes on past the record's end (a run cut
// short) or leaves the record's road; PlayedAsRecorded then says which.
enum class ReplayPace : std::uint8_t { Free, Recorded };

class ReplayingHost : public Host {
public:
    // `record` must outlive the host.
    ReplayingHost(const Record& record, Host& surface, ReplayPace pace);

    // Once the run has ended or stopped with ReplayOver: whether it played to the record's own
    // end, the same way.
    bool PlayedAsRecorded() const;
    // The latest virtual time the console told.
    std::int64_t NowNs() const { return toldNs; }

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
    [[noreturn]] void LeftTheRoad();
    // Takes the viewer's keys: a stop key stops the replay, the others are dropped. True when
    // any came.
    bool ViewerKeys();

    const Record& record;
    Host& surface;
    ReplayPace pace;

    std::int64_t toldNs = 0;
    std::uint32_t frames = 0;
    Frame presented;  // the last frame presented
    bool offRoad = false;

    std::size_t nextGroup = 0;
    std::int64_t pumpGrain = -1;
    std::uint32_t emptyPumps = 0;
    std::size_t nextReading = 0;
    std::uint64_t clockCalls = 0;
    bool clockRead = false;
    std::int32_t clockBase = 0;
    std::int64_t clockBaseNs = 0;
    std::size_t inputRead = 0;
    std::vector<Keystroke> viewer;
};

}  // namespace numirax::record
