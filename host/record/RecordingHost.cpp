/*
 * Passes the console's calls on to the real surface and keeps the answers a replay will need,
 * handing the console those same kept answers. Whenever the record changes, Publish encodes its
 * body again, while the end is held in atomics and encoded only when WriteLine runs. Both the
 * bodies and the frames use two copies and an index, so an interrupted update leaves the previous
 * copy readable.
 */
#include "host/record/RecordingHost.h"

#include <algorithm>
#include <cstdlib>

#include "host/record/Grain.h"

namespace numirax::record {

// Publishing the still empty record gives WriteLine an encoded body even before the first call.
RecordingHost::RecordingHost(Host& recorded) : surface(recorded) { Publish(); }

void RecordingHost::Publish() {
    const int spare = 1 - published.load(std::memory_order_relaxed);
    bodies[spare] = format::EncodeBody(record);
    // The fences order the encoding before the switch as seen by a signal handler on this same
    // thread; they do not order anything between threads.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    published.store(spare, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

RunEnd RecordingHost::EndNow() const {
    const std::uint32_t count = frames.load(std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    const std::uint32_t hash = count == 0 ? 0 : FrameHash(presented[shown.load(std::memory_order_relaxed)]);
    return {toldNs.load(std::memory_order_relaxed), count, hash, ended.load(std::memory_order_relaxed)};
}

void RecordingHost::WriteLine(format::Sink sink, void* context) const {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    const std::string& body = bodies[published.load(std::memory_order_relaxed)];
    std::uint8_t end[format::endBytesMax];
    const std::size_t endLength = format::EncodeEnd(EndNow(), end);
    format::WriteLine(body, std::string_view(reinterpret_cast<const char*>(end), endLength), sink, context);
}

std::string RecordingHost::Line() const {
    std::string line;
    WriteLine([](void* context, const char* text, std::size_t length) {
        static_cast<std::string*>(context)->append(text, length);
    }, &line);
    return line;
}

void RecordingHost::Told(std::int64_t nowNs) {
    // Told time only moves forward; an earlier time is ignored.
    if (nowNs > toldNs.load(std::memory_order_relaxed)) toldNs.store(nowNs, std::memory_order_relaxed);
}

StartDisplay RecordingHost::DisplayAtStart() {
    record.start = surface.DisplayAtStart();
    Publish();
    return record.start;
}

void RecordingHost::Present(const Frame& frame) {
    surface.Present(frame);
    const int spare = 1 - shown.load(std::memory_order_relaxed);
    presented[spare] = frame;  // the cells' room is kept: no allocation once both have it
    std::atomic_signal_fence(std::memory_order_seq_cst);
    shown.store(spare, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    frames.fetch_add(1, std::memory_order_relaxed);
}

void RecordingHost::KeyWanted(std::int64_t nowNs) {
    Told(nowNs);
    surface.KeyWanted(nowNs);
}

// Every pump follows a time told (a sync's wait, or a take's KeyWanted): the keys are stamped
// with that time's grain, and with the pumps of the same grain that came before them.
void RecordingHost::PumpKeys(std::vector<Keystroke>& arrived) {
    // The caller's vector may already hold keys, so only those past this mark are recorded.
    const std::size_t before = arrived.size();
    arrived.insert(arrived.end(), early.begin(), early.end());
    early.clear();
    surface.PumpKeys(arrived);
    const std::int64_t grain = GrainOf(toldNs.load(std::memory_order_relaxed));
    if (grain != pumpGrain) {
        pumpGrain = grain;
        emptyPumps = 0;
    }
    if (arrived.size() == before) {
        ++emptyPumps;
        return;
    }
    // Two empty pumps in grain 3, then a key, give {3, 2, key}. The count restarts after each
    // group, as it does in the replay.
    record.keys.push_back({grain, emptyPumps, {arrived.begin() + static_cast<std::ptrdiff_t>(before), arrived.end()}});
    emptyPumps = 0;
    Publish();
}

// A wait that no key ended reached its deadline, whatever the surface overslept; one a key
// ended, the grain after the surface's time (the replay then ends it on the next key's grain).
std::int64_t RecordingHost::WaitUntil(std::int64_t nowNs, std::int64_t deadlineNs, bool untilKey) {
    Told(nowNs);
    const std::int64_t reachedNs = surface.WaitUntil(nowNs, deadlineNs, untilKey);
    const std::int64_t endNs = std::max(nowNs, deadlineNs);
    if (!untilKey) return endNs;
    // Pumping here shows whether a key ended the wait; the next PumpKeys delivers what was taken.
    surface.PumpKeys(early);
    if (early.empty()) return endNs;
    // With now at 20 ms and a key at 43 ms, the wait ends at 50 ms, or at 45 ms if that was the
    // deadline.
    const std::int64_t grainNs = GrainOf(std::max(nowNs, reachedNs)) * keyGrainNs;
    return grainNs >= endNs ? endNs : std::max(nowNs, grainNs);
}

TimeOfDay RecordingHost::LocalTime(std::int64_t nowNs) {
    const std::uint64_t call = clockCalls++;
    const std::int32_t real = HundredthsOf(surface.LocalTime(nowNs));
    if (call > 0) {
        const std::int32_t implied = HundredthsAfter(clockBase, nowNs - clockBaseNs);
        constexpr std::int32_t day = 24 * 3600 * 100;
        const std::int32_t apart = std::abs(real - implied);
        // The shorter way round midnight counts: real 50 against implied 8,639,990 is 60 apart, so
        // the implied time is returned. The base stays put, so slow drift adds up until a reading
        // is kept.
        if (std::min(apart, day - apart) <= clockToleranceHundredths) return TimeOfDayOf(implied);
    }
    clockBase = real;
    clockBaseNs = nowNs;
    record.clock.push_back({call, real});
    Publish();
    return TimeOfDayOf(real);
}

std::optional<std::uint8_t> RecordingHost::ReadInputByte() {
    const std::optional<std::uint8_t> byte = surface.ReadInputByte();
    if (byte)
        record.input.push_back(static_cast<char>(*byte));
    else
        record.inputEnded = true;
    Publish();
    return byte;
}

void RecordingHost::GiveBack() {
    // Set first, so a line written while the surface is being given back already tells the run as
    // ended.
    ended.store(true, std::memory_order_relaxed);
    surface.GiveBack();
}

}  // namespace numirax::record
