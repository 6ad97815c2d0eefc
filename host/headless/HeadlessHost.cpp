/*
 * Plays a scripted player against virtual time and records what comes back. The typing methods and
 * When append items to one queue; PumpKeys takes items off its front as long as Due lets them
 * through. PumpKeys is told no time, so timed items are judged by knownNs, which KeyWanted and
 * WaitUntil set. WaitUntil returns the moment a wait would have ended instead of sleeping, and
 * throws OutOfScript when no scripted key can end it.
 */
#include "host/headless/HeadlessHost.h"

#include "host/Cp437.h"

namespace numirax {

// All the keys form one item, so a single pump delivers them together.
void HeadlessHost::Type(std::initializer_list<Keystroke> keys) {
    script.push_back({Scripted::Trigger::Now, 0, {}, keys});
}

void HeadlessHost::TypeText(const std::string& cp437) {
    Scripted item{Scripted::Trigger::Now, 0, {}, {}};
    for (unsigned char c : cp437) item.keys.push_back(Key(c));
    script.push_back(std::move(item));
}

// One item per key, since PumpKeys lets a single OnTake item through for each KeyWanted.
void HeadlessHost::TypeOnTake(std::initializer_list<Keystroke> keys) {
    for (Keystroke key : keys) script.push_back({Scripted::Trigger::OnTake, 0, {}, {key}});
}

void HeadlessHost::TypeTextOnTake(const std::string& cp437) {
    for (unsigned char c : cp437) script.push_back({Scripted::Trigger::OnTake, 0, {}, {Key(c)}});
}

// The time is a lower bound: behind an item that is not yet due, these keys wait on even after
// atNs has passed.
void HeadlessHost::TypeAt(std::int64_t atNs, std::initializer_list<Keystroke> keys) {
    script.push_back({Scripted::Trigger::At, atNs, {}, keys});
}

void HeadlessHost::When(std::function<bool(const Frame&)> condition, std::vector<Keystroke> keys) {
    script.push_back({Scripted::Trigger::When, 0, std::move(condition), std::move(keys)});
}

void HeadlessHost::Present(const Frame& frame) {
    // Stored before the callback runs, so a callback that calls Latest() sees this frame.
    latest = frame;
    ++presents;
    if (onPresent) onPresent(latest);
}

bool HeadlessHost::Due(const Scripted& item, bool taking) const {
    switch (item.trigger) {
        case Scripted::Trigger::Now: return true;
        case Scripted::Trigger::OnTake: return taking;
        case Scripted::Trigger::At: return item.atNs <= knownNs;
        // Until a frame with cells has been presented, the condition is not called at all.
        case Scripted::Trigger::When: return !latest.cells.empty() && item.condition(latest);
    }
    return false;
}

// The script plays in order: an item waits until it is due, and the items behind it wait too.
void HeadlessHost::PumpKeys(std::vector<Keystroke>& arrived) {
    bool taking = keyWanted;
    // Cleared even if no OnTake item is at the front, so a request never carries over to a later
    // pump.
    keyWanted = false;
    while (!script.empty() && Due(script.front(), taking)) {
        if (script.front().trigger == Scripted::Trigger::OnTake) taking = false;  // one per take
        arrived.insert(arrived.end(), script.front().keys.begin(), script.front().keys.end());
        script.pop_front();
    }
}

void HeadlessHost::KeyWanted(std::int64_t nowNs) {
    knownNs = nowNs;
    keyWanted = true;
}

std::int64_t HeadlessHost::WaitUntil(std::int64_t nowNs, std::int64_t deadlineNs, bool untilKey) {
    // The end of the wait becomes the known time, so a timed key that ended it is due at the next
    // pump.
    knownNs = WaitEnd(nowNs, deadlineNs, untilKey);
    return knownNs;
}

std::int64_t HeadlessHost::WaitEnd(std::int64_t nowNs, std::int64_t deadlineNs, bool untilKey) {
    if (nowNs > timeLimitNs) throw OutOfScript{};
    if (!untilKey) return deadlineNs;
    if (script.empty()) throw OutOfScript{};
    const Scripted& next = script.front();
    // With now 100, deadline 500 and a key at 300 this gives 300; a key at 50 gives 100, so time
    // never runs backwards.
    if (next.trigger == Scripted::Trigger::At) return std::max(nowNs, std::min(deadlineNs, next.atNs));
    // A condition on the screen cannot come true while nothing changes: one idle wait lets the
    // game draw once more, a second one with nothing drawn in between ends the script.
    if (next.trigger == Scripted::Trigger::When && !Due(next, true)) {
        // presentsAtIdle starts at -1, which no count of presents equals, so the first idle wait
        // always passes.
        if (presents == presentsAtIdle) throw OutOfScript{};
        presentsAtIdle = presents;
        return deadlineNs;
    }
    return nowNs;
}

TimeOfDay HeadlessHost::LocalTime(std::int64_t nowNs) {
    if (clockStopped) return startTime;
    std::int64_t hundredths =
        ((startTime.hours * 60LL + startTime.minutes) * 60 + startTime.seconds) * 100 + startTime.hundredths +
        nowNs / 10'000'000;
    // Wraps at midnight: a start of 12:00 plus twelve hours is 8640000 hundredths, which becomes
    // 0.
    hundredths %= 24LL * 3600 * 100;
    TimeOfDay t;
    t.hundredths = static_cast<int>(hundredths % 100);
    t.seconds = static_cast<int>(hundredths / 100 % 60);
    t.minutes = static_cast<int>(hundredths / 6000 % 60);
    t.hours = static_cast<int>(hundredths / 360000);
    return t;
}

std::optional<std::uint8_t> HeadlessHost::ReadInputByte() {
    if (inputRead >= input.size()) return std::nullopt;
    return static_cast<std::uint8_t>(input[inputRead++]);
}

void HeadlessHost::WriteReport(std::string_view cp437) { report += Cp437ToUtf8(cp437, true); }

}  // namespace numirax
