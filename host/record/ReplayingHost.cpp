#include "host/record/ReplayingHost.h"

#include <algorithm>

#include "host/record/Grain.h"

namespace numirax::record {

ReplayingHost::ReplayingHost(const Record& kept, Host& shown, ReplayPace replayPace)
    : record(kept), surface(shown), pace(replayPace) {}

bool ReplayingHost::PlayedAsRecorded() const {
    return !offRoad && nextGroup == record.keys.size() && nextReading == record.clock.size() &&
           inputRead == record.input.size() && frames == record.end.frames && toldNs == record.end.lastNs &&
           (frames == 0 || FrameHash(presented) == record.end.frameHash);
}

void ReplayingHost::LeftTheRoad() {
    offRoad = true;
    EndRun(RunEnding::ReplayOver);
}

// The run goes no further than the record: a time beyond its last is where it was cut short.
void ReplayingHost::Told(std::int64_t nowNs) {
    if (nowNs > record.end.lastNs) EndRun(RunEnding::ReplayOver);
    toldNs = std::max(toldNs, nowNs);
}

bool ReplayingHost::ViewerKeys() {
    if (pace != ReplayPace::Recorded) return false;
    viewer.clear();
    surface.PumpKeys(viewer);
    for (const Keystroke& key : viewer)
        if (key.character == 27 || key.character == 3 || key == ctrlBreak) EndRun(RunEnding::ReplayStopped);
    return !viewer.empty();
}

StartDisplay ReplayingHost::DisplayAtStart() {
    (void)surface.DisplayAtStart();  // the surface sets itself up as for any run
    return record.start;
}

void ReplayingHost::Present(const Frame& frame) {
    if (frames >= record.end.frames) EndRun(RunEnding::ReplayOver);
    ++frames;
    presented = frame;  // hashed only when asked whether it played as recorded
    surface.Present(frame);
}

void ReplayingHost::KeyWanted(std::int64_t nowNs) {
    Told(nowNs);
    surface.KeyWanted(nowNs);
}

void ReplayingHost::PumpKeys(std::vector<Keystroke>& arrived) {
    ViewerKeys();
    const std::int64_t grain = GrainOf(toldNs);
    if (grain != pumpGrain) {
        pumpGrain = grain;
        emptyPumps = 0;
    }
    if (nextGroup == record.keys.size()) return;
    const KeyGroup& group = record.keys[nextGroup];
    if (group.grain > grain || (group.grain == grain && group.rank > emptyPumps)) {
        ++emptyPumps;
        return;
    }
    if (group.grain < grain || group.rank < emptyPumps) LeftTheRoad();
    arrived.insert(arrived.end(), group.keys.begin(), group.keys.end());
    ++nextGroup;
    emptyPumps = 0;
}

std::int64_t ReplayingHost::WaitUntil(std::int64_t nowNs, std::int64_t deadlineNs, bool untilKey) {
    Told(nowNs);
    std::int64_t endNs = std::max(nowNs, deadlineNs);
    if (untilKey && nextGroup < record.keys.size()) {
        const std::int64_t keyNs = record.keys[nextGroup].grain * keyGrainNs;
        if (keyNs < endNs) endNs = std::max(nowNs, keyNs);
    }
    if (pace == ReplayPace::Free) {
        surface.WaitUntil(nowNs, endNs, false);
        return endNs;
    }
    // The surface keeps the record's pace; a key of the viewer's ends its wait early, and the
    // wait goes on unless it was a stop key.
    std::int64_t reachedNs = nowNs;
    for (;;) {
        reachedNs = std::max(reachedNs, surface.WaitUntil(reachedNs, endNs, true));
        if (!ViewerKeys() || reachedNs >= endNs) break;
    }
    return endNs;
}

TimeOfDay ReplayingHost::LocalTime(std::int64_t nowNs) {
    const std::uint64_t call = clockCalls++;
    if (nextReading < record.clock.size() && record.clock[nextReading].call == call) {
        clockBase = record.clock[nextReading++].hundredths;
        clockBaseNs = nowNs;
        clockRead = true;
    } else if (!clockRead || (nextReading < record.clock.size() && record.clock[nextReading].call < call)) {
        LeftTheRoad();
    }
    return TimeOfDayOf(HundredthsAfter(clockBase, nowNs - clockBaseNs));
}

std::optional<std::uint8_t> ReplayingHost::ReadInputByte() {
    if (inputRead < record.input.size()) return static_cast<std::uint8_t>(record.input[inputRead++]);
    if (!record.inputEnded) EndRun(RunEnding::ReplayOver);  // the run was cut short while it waited to read
    return std::nullopt;
}

void ReplayingHost::GiveBack() { surface.GiveBack(); }

}  // namespace numirax::record
