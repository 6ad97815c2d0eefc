#pragma once
// A host between the console and another: passes every call through, and keeps the virtual
// time the console last told (a key wanted, a wait), so that what sits in between can say when
// a frame was shown or a key arrived. Those in between override only what they watch.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host/Host.h"

namespace numirax {

class PassingHost : public Host {
public:
    explicit PassingHost(Host& passedTo) : inner(passedTo) {}

    StartDisplay DisplayAtStart() override { return inner.DisplayAtStart(); }
    void Present(const Frame& frame) override { inner.Present(frame); }
    void PumpKeys(std::vector<Keystroke>& arrived) override { inner.PumpKeys(arrived); }
    void KeyWanted(std::int64_t nowNs) override {
        toldNs = nowNs;
        inner.KeyWanted(nowNs);
    }
    std::int64_t WaitUntil(std::int64_t nowNs, std::int64_t deadlineNs, bool untilKey) override {
        toldNs = nowNs;
        return inner.WaitUntil(nowNs, deadlineNs, untilKey);
    }
    TimeOfDay LocalTime(std::int64_t nowNs) override { return inner.LocalTime(nowNs); }
    void Sound(const Tone& tone) override { inner.Sound(tone); }
    void Silence(std::int64_t atNs) override { inner.Silence(atNs); }
    void Bell(std::int64_t atNs) override { inner.Bell(atNs); }
    std::optional<std::uint8_t> ReadInputByte() override { return inner.ReadInputByte(); }
    void WriteReport(std::string_view cp437) override { inner.WriteReport(cp437); }
    void GiveBack() override { inner.GiveBack(); }

protected:
    Host& inner;
    std::int64_t toldNs = 0;  // the virtual time the console last told
};

}  // namespace numirax
